// What every fuzz target shares: a private working directory, run ends that
// come back as exceptions instead of ending the process, and a fresh store
// block and console for each input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vanto::fuzz {

// Once per process: a fresh temporary working directory, and the end handler
// that throws RunEnded.
void prepare_process();

// Writes `bytes` as the file `name` in the working directory (an empty view
// with `present` false removes it).
void put_file(const char* name, std::string_view bytes, bool present = true);

// One whole console session on `input`: the program from its start to its
// end, which always comes (end of input, Q, an error stop or the I/O report).
// Returns the exit status the run would have had.
int run_session(std::string input);

}  // namespace vanto::fuzz
