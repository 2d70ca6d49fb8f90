// The runner's mechanics, shown with the shell as the program under test: it
// reads its input as the program does, a command at a time, and tells what it
// sees of its files, descriptors and limits.

#include <gtest/gtest.h>
#include <signal.h>

#include "case_file.hpp"
#include "run_program.hpp"

namespace transcript {
namespace {

RunResult run_shell(const std::string& case_text, int timeout_seconds = 20) {
    Case c;
    std::string error;
    EXPECT_TRUE(parse_case(case_text, c, error)) << error;
    RunRequest request;
    request.binary = "/bin/sh";
    if (c.bulk) request.bulk = build_fixture(*c.bulk);
    request.stages = c.stages;
    request.options = c.options;
    request.timeout_seconds = timeout_seconds;
    return run_program(request);
}

struct Row {
    const char* what;
    const char* case_text;
    const char* output;
    const char* errors = "";
    int signal = 0;
};

TEST(RunProgram, StagesOptionsAndActions) {
    const Row rows[] = {
        {"an action waits until the command before it has run",
         "--- BULK\nrecord 1 'ONE '\n"
         "--- stdin\nhead -c 4 BULK; echo\n"
         "--- then write BULK\nstart\nrecord 1 'TWO '\n"
         "--- stdin\nhead -c 4 BULK; echo\n",
         "ONE \nTWO \n"},
        {"actions before the first chunk run before the start",
         "--- BULK\nrecord 1 'ONE '\n"
         "--- then mv BULK OLD\n--- then ln -s OLD BULK\n"
         "--- stdin\nreadlink BULK; head -c 4 BULK; echo\n",
         "OLD\nONE \n"},
        {"close stdout keeps what came before it; the next write meets SIGPIPE",
         "--- stdin\necho before\n--- then close stdout\n--- stdin\necho after\n", "before\n", "", SIGPIPE},
        {"much output never blocks the program", "--- stdin\nhead -c 300000 /dev/zero | tr '\\\\0' x\n", nullptr},
        {"close-descriptor", "--- options\nclose-descriptor 1\n--- stdin\n[ -e /proc/self/fd/1 ] || echo closed >&2\n",
         "", "closed\n"},
        {"address-space-limit", "--- options\naddress-space-limit 1073741824\n--- stdin\nulimit -v\n", "1048576\n"},
        {"directory-mode", "--- options\ndirectory-mode 555\n--- stdin\nstat -c %a .\n", "555\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RunResult r = run_shell(row.case_text);
        ASSERT_EQ(r.fault, "");
        EXPECT_EQ(r.output, row.output != nullptr ? row.output : std::string(300000, 'x'));
        EXPECT_EQ(r.errors, row.errors);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.signal, row.signal);
    }
}

// The wait for the program to ask for more input is bounded by the run's time.
TEST(RunProgram, WaitEndsAtTheTimeout) {
    const RunResult r = run_shell("--- stdin\nsleep 5\n--- then rm BULK\n--- stdin\necho late\n", 1);
    EXPECT_EQ(r.fault, "");
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.output, "");
}

}  // namespace
}  // namespace transcript
