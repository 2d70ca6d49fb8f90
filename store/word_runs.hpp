// Runs of words across consecutive segments.
//
// Segment ISEG + j carries A(j * LRECL + 1) .. A(min((j + 1) * LRECL, N)): a run
// of N words takes ceil(N / LRECL) segments, one transfer each, and the last
// segment written is zero after the run's last word.  A run of no words
// transfers nothing.  The run must fit the span it is given: a longer one is a
// fault of the caller and stops the run with code 10.
#pragma once

#include <cstdint>

#include "store/words.hpp"

namespace vanto {

// A(1) .. A(N) from or to segments ISEG, ISEG + 1, ... of unit BUNIT.
void BUREAD(std::int32_t ISEG, std::int32_t N, WordSpan A);
void BURITE(std::int32_t ISEG, std::int32_t N, ConstWords A);

// The same on a unit of the caller's choice, for the whole span.
void read_run(std::int32_t unit, std::int64_t iseg, WordSpan a);
void write_run(std::int32_t unit, std::int64_t iseg, ConstWords a);

}  // namespace vanto
