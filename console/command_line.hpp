// The current command line, held three ways; every read replaces all three.
//
//   CMDLIN  80 characters as read (padded with blanks, cut after column 80),
//           then folded to upper case
//   CMDCHR  80 words, word k the character of column k followed by three blanks
//   CMDKEY  columns 1 to 12, four characters a word (the INITIALIZE test)
#pragma once

#include <array>
#include <cstdint>

#include "store/words.hpp"

namespace vanto {

inline constexpr int LINE_COLUMNS = 80;

extern std::array<char, LINE_COLUMNS> CMDLIN;
extern std::array<std::int32_t, LINE_COLUMNS> CMDCHR;
extern std::array<std::int32_t, 3> CMDKEY;

// Reads the next line of standard input into the three buffers.  At end of
// input it writes " DONE" and ends the run with status 0.
void read_command_line();

// The character of column k (1 to 80) of the folded line.
inline char column(int k) { return CMDLIN[static_cast<std::size_t>(k - 1)]; }

inline ConstWords cmdchr() { return CMDCHR; }

}  // namespace vanto
