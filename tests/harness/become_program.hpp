// The child's side of a run, between fork and exec: the program's streams,
// working directory, limits and privileges.
#pragma once

#include "case_file.hpp"

namespace transcript {

struct ChildSetup {
    const char* binary;
    const char* work;    // the working directory
    int input;           // becomes descriptor 0 (-1: none, when the case closes it)
    int output;          // becomes descriptor 1 (-1: none)
    const char* errors;  // the file that descriptor 2 writes to
    const RunOptions* options;
};

// Sets up the child and executes the program; exits with 125 to 127 (and a
// line on standard error) where it cannot.  Only async-signal-safe calls, for
// the harness has threads when it forks.  SIGPIPE gets back its default
// action, which the harness itself ignores: the program meets a vanished
// reader as any program does.  The descriptors that the case closes are
// closed last, just before the exec.
[[noreturn]] void become_program(const ChildSetup& setup);

}  // namespace transcript
