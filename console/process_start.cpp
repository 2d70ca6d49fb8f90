#include "console/process_start.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <new>
#include <string_view>

#include "store/record_file.hpp"
#include "store/run_end.hpp"

namespace vanto {
namespace {

constexpr std::string_view NO_MEMORY_FILE = "MEMORY";
constexpr std::string_view NO_MEMORY_CAUSE = "NOT ENOUGH FOR THE RUN";

// Reached only when an exception cannot even be made (memory so short that
// the run has none at all): the report as io_error words it, written without
// a byte of memory more.
[[noreturn]] void no_memory_left() {
    using std::string_view;
    for (const string_view piece : {string_view("I/O ERROR ON "), NO_MEMORY_FILE, string_view(": "), NO_MEMORY_CAUSE,
                                    string_view("\n")})
        [[maybe_unused]] const ssize_t n = ::write(2, piece.data(), piece.size());
    std::_Exit(IO_ERROR_STATUS);
}

// Memory refused: the record file layer's buffers are the one thing that the
// run can do without.
void out_of_memory() {
    const bool gave = recfile::give_back_memory();
    if (!gave) throw std::bad_alloc();
}

}  // namespace

void memory_ran_out() { io_error(NO_MEMORY_FILE, NO_MEMORY_CAUSE); }

void prepare_process() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is taken, and that is this one.
        if (::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) std::_Exit(IO_ERROR_STATUS);
    }
    std::set_new_handler(out_of_memory);
    std::set_terminate(no_memory_left);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace vanto
