// STC, the copy store: one record of the file being compressed into the copy
// "NEWBULK" (unit 1), at the copy's next free segment, and the record's new
// address into its directory entry in BUCOM.
//
//   ICODE                         kind         L, the record's length
//   1                             plain        A(2) rem 4096; but when A(1) = 5,
//                                              (20 * A(2) mod 2**32) / 4096 + 45
//   20-29, 60-69, 101-103         series, points of 2 words (time, value)
//   100, 108                      series, points of 3 words (time, value, tag)
//   any other, 0 included         plain        A(1)
//
// A plain record of L < 1 or a series without a point (A(1) < 8) is empty: its
// entry leaves the directory (the later entries move down one entry and
// DIRECTORY-USED drops by 4) and nothing is written.  That drop is the one
// sign by which the caller knows that the entry now at I is still to be done.
//
// A plain record takes ceil((L + 2) / LRECL) segments from NEXTC: L, its code
// word, then A(1), A(2), ...  The last segment carries the words of A after
// A(L) up to its end, and zeros where A ends first.  One that would raise NEXTC
// above CAPACITY prints the capacity message and stops with code 10, nothing
// of it written.  So does, with its own message, a record whose length comes
// from A(1) and passes the end of A: A holds the record as read, and such a
// first word is damage.  Code 1's length, from its formula, is at most 524,332
// words; its words past the end of A are written as zeros.
//
// A series becomes a fresh chain from NEXTC, 369 pairs a segment, each segment
// linked to the next and the last written again with link 0; time and value
// only, built in SEGBUF, whose words after the last pair keep what they held.
// The points end at the first time that is not later than the one before it,
// with the date-reversal message.  No capacity check is made for a series.
//
// The copy's header record is cleared before the first data segment of a copy
// is written: until the copy finish writes the new header, NEWBULK does not look
// like a bulk file, so a copy that stops part way leaves no old header and
// directory that point at overwritten segments.
#pragma once

#include <cstdint>

#include "store/words.hpp"

namespace vanto {

void STC(std::int32_t& NEXTC, const std::int32_t& I, std::int32_t ICODE, ConstWords A);

// A new copy begins: its header is cleared again before its first data write.
void begin_copy();

}  // namespace vanto
