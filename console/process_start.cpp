#include "console/process_start.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <new>

#include "store/record_file.hpp"
#include "store/run_end.hpp"

namespace vanto {
namespace {

// Reached only when an exception cannot even be made (memory so short that
// the run has none at all): the report, without a byte of memory more.
[[noreturn]] void no_memory_left() {
    static const char line[] = "I/O ERROR ON MEMORY: NOT ENOUGH FOR THE RUN\n";
    [[maybe_unused]] const ssize_t n = ::write(2, line, sizeof line - 1);
    std::_Exit(IO_ERROR_STATUS);
}

// Memory refused: the record file layer's buffers are the one thing that the
// run can do without.
void out_of_memory() {
    const bool gave = recfile::give_back_memory();
    if (!gave) throw std::bad_alloc();
}

}  // namespace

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
