#include "console/process_start.hpp"

#include <cxxabi.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <initializer_list>
#include <new>
#include <string_view>
#include <typeinfo>

#include "store/console_io.hpp"
#include "store/record_file.hpp"
#include "store/run_end.hpp"

namespace vanto {
namespace {

// The memory report, an I/O error report on memory, in the one spelling that
// every way of running short of memory ends with.
constexpr std::string_view MEMORY_REPORT = "I/O ERROR ON MEMORY: NOT ENOUGH FOR THE RUN\n";

// Held from the start for the moment memory is first refused: room for the
// allocation refused (RECBUF's first 50,016 words, 200 KB, the largest but one
// that the run makes) and the small ones after it, up to the record file
// layer's next call, which gives back its buffers (about 1 MB each).  The
// largest, RECBUF's growth for a long record, asks the layer itself when it is
// refused.  A block this large is mapped apart from the heap, so that freeing
// it gives its address space back; it is never touched, so it costs no memory.
constexpr std::size_t RESERVE_BYTES = std::size_t{256} << 10;
void* reserve = nullptr;

// Called by operator new, from inside the allocation that failed: no file is
// written here, nothing allocated; the allocation is tried again on return.
void out_of_memory() {
    if (reserve == nullptr) throw std::bad_alloc();
    std::free(reserve);
    reserve = nullptr;
    recfile::memory_is_short();
}

void write_standard_error(std::string_view text) noexcept {
    while (!text.empty()) {
        const ssize_t n = ::write(2, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // standard error closed or failing: no one left to tell
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The last-resort end: what was gathered for the files goes out (quietly, as
// nothing can be reported any more), standard output is flushed, the line is
// written, and the process ends, without a byte of memory more.
[[noreturn]] void end_at_once(std::initializer_list<std::string_view> line, int status) noexcept {
    static bool closing = false;  // a second time round, the files are past help
    if (!closing) {
        closing = true;
        recfile::close_all_quietly();
    }
    flush_console_quietly();
    for (const std::string_view piece : line) write_standard_error(piece);
    std::_Exit(status);
}

[[noreturn]] void end_for_memory() noexcept { end_at_once({MEMORY_REPORT}, IO_ERROR_STATUS); }

// std::terminate: an exception that nothing caught (one that escaped main, or
// a noexcept function), or none at all.
[[noreturn]] void uncaught_exception() noexcept {
    // Looking at the exception makes one more small object; when even that
    // cannot be had, the run comes back here, short of memory.
    static bool looking = false;
    if (looking) end_for_memory();
    looking = true;
    const std::exception_ptr current = std::current_exception();
    if (current == nullptr) {
        // The way an exception that cannot be made at all ends, but also a
        // pure virtual call's: only a run that was short of memory says so.
        if (reserve == nullptr) end_for_memory();
        end_at_once({"INTERNAL ERROR: TERMINATED WITHOUT AN EXCEPTION\n"}, INTERNAL_ERROR_STATUS);
    }
    try {
        std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
        end_for_memory();
    } catch (const std::exception& e) {
        end_at_once({"INTERNAL ERROR: UNCAUGHT EXCEPTION (", e.what(), ")\n"}, INTERNAL_ERROR_STATUS);
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        end_at_once({"INTERNAL ERROR: UNCAUGHT EXCEPTION OF TYPE ", type != nullptr ? type->name() : "UNKNOWN", "\n"},
                    INTERNAL_ERROR_STATUS);
    }
}

}  // namespace

void memory_ran_out() {
    recfile::flush_all();
    end_for_memory();
}

void prepare_process() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free descriptor is taken, and that is this one.  Standard
        // output is opened for reading: its writes fail with EBADF, as they
        // would have on the closed descriptor.
        errno = 0;
        if (::open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY) != fd)
            io_error("/dev/null", system_cause("CANNOT OPEN THE FILE", errno));
    }
    reserve = std::malloc(RESERVE_BYTES);
    std::set_new_handler(out_of_memory);
    std::set_terminate(uncaught_exception);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace vanto
