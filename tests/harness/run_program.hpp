// One run of the program under test in a fresh temporary directory: the
// starting files laid down, standard input fed from a file, standard output
// and standard error captured to files, the exit status taken.
#pragma once

#include <string>

#include "case_file.hpp"
#include "fixture.hpp"

namespace transcript {

struct RunRequest {
    std::string binary;
    FileImage bulk;     // laid down as BULK when it exists
    FileImage newbulk;  // as NEWBULK
    std::string input;
    int timeout_seconds = 30;  // then the run is killed
    bool keep_directory = false;
    RunOptions options;  // permission bits, a directory as BULK, privileges, file-size limit
};

struct RunResult {
    std::string output;  // standard output, as written
    std::string errors;  // standard error
    int status = -1;     // the exit status, when the program exited
    int signal = 0;      // the signal that ended it, when one did
    bool timed_out = false;
    FileImage bulk;      // BULK and NEWBULK as the run left them
    FileImage newbulk;
    bool bulk_is_directory = false;  // BULK was a directory when the run ended
    std::string directory;  // where it ran (kept only on request)
    std::string fault;      // why the harness could not run it; empty when it ran
};

RunResult run_program(const RunRequest& request);

}  // namespace transcript
