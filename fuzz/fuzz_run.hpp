// What every fuzz target shares: a private working directory, run ends that
// come back as exceptions instead of ending the process, a fresh store block
// and console for each input, and the checks that a run left sound files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vanto::fuzz {

// Once per process: a fresh temporary working directory, and the end handler
// that throws RunEnded.
void prepare_process();

// Writes `bytes` as the file `name` in the working directory (an empty view
// with `present` false removes it).
void put_file(const char* name, std::string_view bytes, bool present = true);

// The file's bytes; none when it does not exist.
std::optional<std::string> file_bytes(const char* name);

// How a session ended: the exit status the run would have had, and what it
// wrote on standard output.
struct SessionEnd {
    int status;
    std::string output;
    // The copy reached its close report, so NEWBULK is complete (a copy that
    // fails afterwards ends the run with a status other than 0).
    bool copy_completed() const;
};

// One whole console session on `input`: the program from its start to its
// end, which always comes (end of input, Q, an error stop or the I/O report).
SessionEnd run_session(std::string input);

// True when the structural checker finds nothing wrong with the bytes.
bool sound(std::string_view bytes, bool sorted);

// Stops the fuzzer with the checker's findings when the file is not sound: a
// writing command left a damaged file.  The findings go to standard output,
// which the in-memory console leaves free, so that they show when libFuzzer
// runs with -close_fd_mask=2 (the program's I/O error reports on standard
// error are noise to a fuzzer).
void require_sound(const char* name, bool sorted);

// Stops the fuzzer with `what` when `holds` is false.
void require(bool holds, const char* what);

}  // namespace vanto::fuzz
