// The store library as the system's other programs call it: a caller of its
// own (store_caller), run as a separate process on a fresh BULK.  The file is
// read here with plain reads, not through the library: what a caller sees in
// BULK right after a store returns is what any other process sees, and what
// stays there when the caller ends, however it ends.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "escapes.hpp"
#include "fixture.hpp"
#include "run_program.hpp"
#include "tests/support/bulk_checker.hpp"
#include "work_files.hpp"

namespace {

namespace fs = std::filesystem;
using transcript::FileImage;

// An emptied BULK of 200 segments, as INITIALIZE leaves it.
constexpr const char* EMPTIED = R"(
header capacity=200
record 2 1 0 738*123
)";

// BULK once the plain record is stored, and once the series is stored too.
constexpr const char* PLAIN_STORED = R"(
header capacity=200 next=16
entry PLAIN1 5 14
plain 14 len=1000 code=0 1000   # segments 14 and 15
)";
constexpr const char* BOTH_STORED = R"(
header capacity=200 next=17
entry PLAIN1 5 14
entry SER1 1 16
plain 14 len=1000 code=0 1000
chain 16 gen(1000,10,10)
)";

// The console's LA of BOTH_STORED.
const std::vector<std::string> LISTING_OF_BOTH = {
    "1NAME    BULK-CODE  VANTO-TYPE   LENGTH",
    " PLAIN1           5         0      1000",
    " SER1             1                  27  400  5 1 0 1300  5 1 0",
};

FileImage image_of(const char* fixture) { return transcript::build_fixture(std::string_view(fixture)); }

// NEXT-SEGMENT (header word 7) and DIRECTORY-USED (word 1 of record 2), read
// from the bytes as another process reads the file.
std::string counts_of(const FileImage& f) {
    return "NEXT-SEGMENT " + std::to_string(transcript::word_at(f.bytes, 1, 7)) + ", DIRECTORY-USED " +
           std::to_string(transcript::word_at(f.bytes, 2, 1)) + ", " + std::to_string(f.bytes.size()) + " bytes";
}

// The store caller, running in `work`: its standard input a pipe that resumes
// a pause, its report lines read from a pipe.
class Caller {
public:
    struct Start {
        std::vector<std::string> script;  // the steps' words, ";" between steps
        std::array<bool, 3> closed{};     // standard descriptors closed when it starts
        int report_fd = 1;                // where the caller's script sends its lines
    };

    Caller(const fs::path& work, const Start& start) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        std::vector<std::string> words{STORE_CALLER_BINARY};
        words.insert(words.end(), start.script.begin(), start.script.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls from here on.
            if (chdir(work.c_str()) != 0) _exit(126);
            // Lift both ends above every number they must land on, so that
            // neither dup2 overwrites the other.
            const int input = fcntl(in[0], F_DUPFD, 10), report = fcntl(out[1], F_DUPFD, 10);
            if (input < 0 || report < 0 || dup2(input, 0) < 0 || dup2(report, start.report_fd) < 0) _exit(126);
            for (int fd = 0; fd < 3; ++fd)
                if (start.closed[static_cast<std::size_t>(fd)] && fd != start.report_fd) close(fd);
            close(input);
            close(report);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        report_ = out[0];
    }
    ~Caller() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (input_ >= 0) close(input_);
        if (report_ >= 0) close(report_);
    }
    Caller(const Caller&) = delete;
    Caller& operator=(const Caller&) = delete;

    bool started() const { return pid_ > 0; }

    // The caller's next line; "(none)" once it has closed its end or after 20
    // seconds without one.
    std::string next_line() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            if (const std::size_t nl = pending_.find('\n'); nl != std::string::npos) {
                std::string line = pending_.substr(0, nl);
                pending_.erase(0, nl + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{report_, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return "(none)";
            char buffer[256];
            const ssize_t n = read(report_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return "(none)";
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    // Ends a pause.
    void resume() {
        const char byte = '\n';
        ASSERT_EQ(write(input_, &byte, 1), 1);
    }

    // SIGKILL: the process ends where it stands, with nothing run after it.
    void kill_now() { ASSERT_EQ(kill(pid_, SIGKILL), 0); }

    // Its wait status, once it has ended.
    int wait() {
        int status = 0;
        EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
        ended_ = true;
        return status;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1, report_ = -1;
    std::string pending_;
    bool ended_ = false;
};

class StoreCaller : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/store_caller.XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        work_ = pattern;
        ASSERT_TRUE(transcript::write_image(work_ / "BULK", image_of(EMPTIED)));
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(work_, ec);
    }

    FileImage bulk() const { return transcript::read_image(work_ / "BULK"); }

    // BULK byte for byte as the fixture describes it.
    void expect_bulk(const char* fixture, const std::string& when) const {
        const FileImage want = image_of(fixture), got = bulk();
        EXPECT_EQ(counts_of(got), counts_of(want)) << when;
        EXPECT_TRUE(got == want) << when << ": BULK differs from the file described by" << fixture;
    }

    // The structural checker and the console's LA on BULK as the caller left it.
    void expect_sound_and_listed(const std::vector<std::string>& listing) const {
        const FileImage f = bulk();
        EXPECT_EQ(vanto::testing::check_bulk_bytes(std::string(f.bytes.begin(), f.bytes.end())),
                  std::vector<std::string>{});
        transcript::RunRequest la;
        la.binary = RODUZADO_BINARY;
        la.bulk = f;
        la.stages = {transcript::Stage{{}, std::string("LA\nQ\n")}};
        const transcript::RunResult run = transcript::run_program(la);
        ASSERT_EQ(run.fault, "");
        EXPECT_EQ(run.status, 0) << run.errors;
        const std::vector<std::string_view> out = transcript::split_lines(run.output);
        // Only the listing: the prompts before it and after it are the console's.
        const auto first = std::find(out.begin(), out.end(), listing.front());
        const auto end = std::find_if(first, out.end(), [](std::string_view l) { return l.starts_with(" ENTER"); });
        EXPECT_EQ(std::vector<std::string>(first, end), listing) << run.output;
    }

    fs::path work_;
};

// How the caller ends once its last store has returned.
enum class Ending { return_from_main, exit_call, killed };

struct EndingCase {
    Ending ending;
    const char* name;
    friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }
};

class EveryEnding : public StoreCaller, public ::testing::WithParamInterface<EndingCase> {};

// After each BUSTOR returns, its writes are in the file for any other process
// to read: the caller stops there, the test reads BULK's bytes itself; then
// the caller ends (returns from main, calls exit, or is killed at once) and
// both records are still there, sound and listed by the console.
TEST_P(EveryEnding, EveryStoreIsInTheFileWhenItReturnsAndStaysThere) {
    std::vector<std::string> script = {"open",   ";", "plain", "PLAIN1", "5", "0",  "1000", ";", "pause", ";",
                                       "series", "SER1", "1",  "20",     "10", ";", "pause"};
    if (GetParam().ending == Ending::exit_call) script.insert(script.end(), {";", "exit"});
    Caller caller(work_, {script});
    ASSERT_TRUE(caller.started());
    ASSERT_EQ(caller.next_line(), "opened");
    ASSERT_EQ(caller.next_line(), "stored PLAIN1 5");
    ASSERT_EQ(caller.next_line(), "paused");
    expect_bulk(PLAIN_STORED, "right after the store of PLAIN1 returned");
    caller.resume();
    ASSERT_EQ(caller.next_line(), "stored SER1 1");
    ASSERT_EQ(caller.next_line(), "paused");
    expect_bulk(BOTH_STORED, "right after the store of SER1 returned");

    int status = 0;
    if (GetParam().ending == Ending::killed) {
        caller.kill_now();
        status = caller.wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    } else {
        caller.resume();
        status = caller.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    expect_bulk(BOTH_STORED, std::string("after the caller ended (") + GetParam().name + ")");
    expect_sound_and_listed(LISTING_OF_BOTH);
}

INSTANTIATE_TEST_SUITE_P(StoreCaller, EveryEnding,
                         ::testing::Values(EndingCase{Ending::return_from_main, "ReturnFromMain"},
                                           EndingCase{Ending::exit_call, "ExitCall"},
                                           EndingCase{Ending::killed, "KilledAfterTheStore"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A caller started without some of its standard descriptors: BULK, opened by
// BUOPNU and kept open by BUSTOR, takes none of the numbers 0, 1, 2, which the
// caller's own reads of standard input and writes of its output and errors
// would reach.  The caller reports on descriptor 5.
struct ClosedCase {
    std::array<bool, 3> closed;
    const char* name;
    friend void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }
};

class ClosedDescriptors : public StoreCaller, public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(ClosedDescriptors, BulkIsOnNoStandardDescriptor) {
    Caller caller(work_, {{"report", "5", ";", "open", ";", "descriptors", ";", "plain", "PLAIN1", "5", "0", "1000", ";",
                           "descriptors"},
                          GetParam().closed,
                          5});
    ASSERT_TRUE(caller.started());
    for (const char* after : {"opened", "stored PLAIN1 5"}) {
        ASSERT_EQ(caller.next_line(), after);
        const std::string line = caller.next_line();
        ASSERT_TRUE(line.starts_with("descriptors")) << line;
        std::istringstream numbers(line.substr(std::strlen("descriptors")));
        std::vector<int> fds;
        for (int fd = 0; numbers >> fd;) fds.push_back(fd);
        EXPECT_FALSE(fds.empty()) << "after \"" << after << "\" BULK is open on no descriptor up to 9";
        for (int fd : fds) EXPECT_GE(fd, 3) << "after \"" << after << "\" BULK is open on descriptor " << fd;
    }
    const int status = caller.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

INSTANTIATE_TEST_SUITE_P(StoreCaller, ClosedDescriptors,
                         ::testing::Values(ClosedCase{{true, true, true}, "AllThreeClosed"},
                                           ClosedCase{{false, true, false}, "OutputClosed"},
                                           ClosedCase{{false, false, true}, "ErrorClosed"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
