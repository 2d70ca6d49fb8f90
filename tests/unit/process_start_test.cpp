// The program's process set-up as a run meets it: each case runs in a child
// process that calls prepare_process() and then fails as a run would, and the
// test reads the child's standard error, its exit status and the BULK it left.
//
// - An exception that nothing catches: its own report (status 3), and the
//   memory report (status 2) only for memory short, real or thrown; what the
//   record file layer had gathered is in the file either way.
// - No null device (a private mount namespace whose /dev is empty): a run
//   started with a standard descriptor closed says so on standard error.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "console/process_start.hpp"
#include "tests/unit/store_file_fixture.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define RODUZADO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RODUZADO_ASAN 1
#endif
#endif

namespace vanto::testing {
namespace {

constexpr int CHILD_RETURNED = 99;  // the child's body came back: nothing ended the run
constexpr int CANNOT_TEST = 77;     // the child could not set up the fault

struct ChildEnd {
    std::string error;  // what the child wrote on standard error
    int status = -1;    // its exit status; -1 when a signal ended it
    int signal = 0;
};

// Runs `body` in a child process whose standard error is a pipe that this
// process reads to its end.
ChildEnd in_child(const std::function<void()>& body) {
    std::array<int, 2> pipe_ends{};
    EXPECT_EQ(::pipe(pipe_ends.data()), 0);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe_ends[1], 2);
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        body();
        ::_exit(CHILD_RETURNED);
    }
    ::close(pipe_ends[1]);
    ChildEnd end;
    std::array<char, 256> chunk{};
    ssize_t n;
    while ((n = ::read(pipe_ends[0], chunk.data(), chunk.size())) > 0) end.error.append(chunk.data(), static_cast<std::size_t>(n));
    ::close(pipe_ends[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    return end;
}

// What escapes a noexcept function ends the process through std::terminate,
// as what escapes main does (inside a test body the test framework would catch it).
void escape(const std::function<void()>& f) noexcept { f(); }

// The address space the process has now, and room for a few small allocations.
void limit_address_space() {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t bytes = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (16 << 20);
    const rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(CANNOT_TEST);
}

const std::string MEMORY_REPORT = "I/O ERROR ON MEMORY: NOT ENOUGH FOR THE RUN\n";

class LastResort : public StoreFile {};

TEST_F(LastResort, AnUncaughtExceptionIsReportedForWhatItIs) {
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::string error;
        int status;
        bool real_limit = false;
    };
    const std::vector<Case> cases = {
        {"an exception of the program's own", [] { throw std::runtime_error("THE TABLE IS TORN"); },
         "INTERNAL ERROR: UNCAUGHT EXCEPTION (THE TABLE IS TORN)\n", INTERNAL_ERROR_STATUS},
        {"a library's exception", [] { (void)std::vector<int>(1).at(1); },
         "INTERNAL ERROR: UNCAUGHT EXCEPTION (", INTERNAL_ERROR_STATUS},
        {"no std::exception", [] { throw 42; },
         std::string("INTERNAL ERROR: UNCAUGHT EXCEPTION OF TYPE ") + typeid(int).name() + "\n", INTERNAL_ERROR_STATUS},
        {"std::terminate without an exception", [] { std::terminate(); },
         "INTERNAL ERROR: TERMINATED WITHOUT AN EXCEPTION\n", INTERNAL_ERROR_STATUS},
        {"std::bad_alloc thrown", [] { throw std::bad_alloc(); }, MEMORY_REPORT, IO_ERROR_STATUS},
        {"memory refused under a real limit, the reserve given up",
         [] {
             limit_address_space();
             std::vector<char> big(std::size_t{256} << 20);
             (void)big;
         },
         MEMORY_REPORT, IO_ERROR_STATUS, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
#ifdef RODUZADO_ASAN
        if (c.real_limit) continue;  // the sanitizer's shadow memory cannot live under an address-space limit
#endif
        recfile::close_all_quietly();
        std::remove("BULK");
        const ChildEnd end = in_child([&] {
            use_standard_console();
            prepare_process();
            // A record gathered, not yet written, as in a command's walk: the
            // end writes it out.
            recfile::open(BULK_UNIT);
            const recfile::Gathering walk;
            recfile::write(BULK_UNIT, 1, std::array<std::int32_t, 2>{7, -200});
            escape(c.fail);
        });
        if (end.status == CANNOT_TEST) GTEST_SKIP() << "the address-space limit cannot be set here";
        EXPECT_EQ(end.signal, 0);
        EXPECT_EQ(end.status, c.status);
        if (c.error.back() == '\n')
            EXPECT_EQ(end.error, c.error);
        else  // the library's own words follow
            EXPECT_EQ(end.error.substr(0, c.error.size()), c.error) << end.error;
        EXPECT_EQ(record(1, 3), (WordVec{7, -200, 0}));
        EXPECT_EQ(bulk_bytes().size(), RECORD_BYTES);
    }
}

// With /dev hidden by an empty one in a mount namespace of the child's own
// (which takes the power to mount: root, say), the run that needs the null
// device ends at once with status 2, and says why when standard error is open.
TEST(NoNullDevice, AClosedDescriptorEndsTheRunWithTheReport) {
    for (const int closed : {0, 1, 2}) {
        SCOPED_TRACE("descriptor " + std::to_string(closed) + " closed");
        const ChildEnd end = in_child([closed] {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("none", "/dev", "tmpfs", 0, nullptr) != 0)
                ::_exit(CANNOT_TEST);
            ::close(closed);
            prepare_process();
        });
        if (end.status == CANNOT_TEST) GTEST_SKIP() << "no mount namespace of its own for the child here";
        EXPECT_EQ(end.status, IO_ERROR_STATUS);
        EXPECT_EQ(end.error, closed == 2 ? ""
                                         : "I/O ERROR ON /dev/null: CANNOT OPEN THE FILE (No such file or directory)\n");
    }
}

}  // namespace
}  // namespace vanto::testing
