// DAMOVE, the word mover with which the directory's entries are moved.
#pragma once

#include <cstdint>

#include "store/words.hpp"

namespace vanto {

// DST(k) = SRC(k) for k = 1 .. N in increasing k, so that a downward move over
// overlapping words (DST starting before SRC) is right.  IWL is the word length
// in bytes and must be 4: any other prints two lines and stops with code 16.
// N of 0 or less moves nothing.  SRC and DST must hold N words; a larger N
// also prints two lines and stops with code 16, moving nothing.
void DAMOVE(std::int32_t IWL, std::int32_t N, ConstWords SRC, WordSpan DST);

}  // namespace vanto
