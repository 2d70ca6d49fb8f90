// The program's standard input as a pipe that the harness fills chunk by
// chunk, and the wait between two chunks until the program has read all that
// it was given and asks for more.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>

namespace transcript {

using Deadline = std::chrono::steady_clock::time_point;

enum class Progress {
    done,       // written; or read and waiting for more; or the program has gone
    timed_out,  // the deadline passed first
    unknown,    // the harness cannot see what the program does (see `fault`)
};

// Writes the bytes into the pipe's write end `fd` (set not to block) as fast
// as the program reads them.  When the program has gone, or has closed its
// standard input, the rest is dropped: nobody will read it.
Progress feed_input(int fd, std::string_view bytes, Deadline deadline);

// Waits until the program `pid` has exited, or has read every byte in the
// pipe (FIONREAD on `fd` gives 0) and sleeps in a read(2) of descriptor 0 (the
// system call and first argument in /proc/PID/syscall).  In that order: once
// the pipe is empty, a read of descriptor 0 that sleeps is a new one, for the
// bytes were taken by a read that has returned or is returning (and shows as
// "running").  The exit is seen without reaping the program.
Progress wait_for_read(pid_t pid, int fd, Deadline deadline, std::string& fault);

}  // namespace transcript
