// One run of the program under test in a fresh temporary directory: the
// starting files laid down, standard input fed through a pipe in stages with
// the case's actions between them, standard output drained from a pipe,
// standard error captured to a file, the exit status taken.
#pragma once

#include <string>
#include <vector>

#include "case_file.hpp"
#include "fixture.hpp"

namespace transcript {

struct RunRequest {
    std::string binary;
    FileImage bulk;     // laid down as BULK when it exists
    FileImage newbulk;  // as NEWBULK
    std::vector<Stage> stages;  // the input in chunks, with the actions before them
    int timeout_seconds = 30;  // for the whole run, waits included; then the run is killed
    bool keep_directory = false;
    RunOptions options;  // permission bits, a directory as BULK, privileges, limits, closed descriptors
};

struct RunResult {
    std::string output;  // standard output, as written (up to a `close stdout`)
    std::string errors;  // standard error
    int status = -1;     // the exit status, when the program exited
    int signal = 0;      // the signal that ended it, when one did
    bool timed_out = false;
    FileImage bulk;      // BULK and NEWBULK as the run left them (through a symbolic link)
    FileImage newbulk;
    bool bulk_is_directory = false;  // BULK was a directory when the run ended
    std::string directory;  // where it ran (kept only on request)
    std::string fault;      // why the harness could not run it, or an action failed; empty when it ran
};

// The stages run in order: the first one's actions before the program starts;
// each later one's once the program has read all the input before them and
// waits for more in a read of standard input, or has exited; then the stage's
// chunk.  The input ends after the last stage.
RunResult run_program(const RunRequest& request);

}  // namespace transcript
