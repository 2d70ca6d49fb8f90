// BUGET, the read of one record of the open bulk file.
//
// The caller names the record by its key and says by ICODE which kind it
// expects: a time-series code (20 to 29, 60 to 69, 100 to 102, 108) reads the
// window IT1 .. IT2 of a series as a time-series array, any other code a plain
// record's data words.  Each call first reloads the header and the directory
// from the file, then finds the key with BUFIND; it only reads the file.
//
//   key absent     A(1) = 0, nothing else written
//   time series    A(1) the last word written (7: no point), A(2) 0, A(3) ITNOW,
//                  A(4) 0, A(5..6) VNM, A(7) ICODE mod 10 below 70 else ICODE,
//                  points from A(8): TIME, VALUE and, for codes 100 and 108, ITAG
//   plain record   A(1 .. max(L, LRECL - 2)): the record's data words, then
//                  whatever the rest of its first segment holds
//
// The window holds the points from IT1 up to and including the first one at or
// after IT2, preceded by the last point before IT1 when that lies in the start
// segment (the first segment whose last time reaches IT1); when IT2 is before
// the start segment's first time it holds none.
//
// Failures end the run: the file not opened, or a plain record (negative word 2)
// met while the window's start is sought (message and stop code 10); a segment
// that the file does not hold (I/O error report); a chain that visits more
// segments than the file holds, so that it must loop (message and stop code 10).
// Only whole pairs within a segment are read, whatever its LAST-WORD says.
#pragma once

#include <cstdint>

#include "store/record_key.hpp"
#include "store/words.hpp"

namespace vanto {

// The read into an array of fixed size: a record that would not fit it stops
// the run with a message and code 10, before a word is written past its end.
void BUGET(const Name& NM, std::int32_t IBR, std::int32_t IT1, std::int32_t IT2, const Name& VNM,
           std::int32_t ICODE, std::int32_t ITAG, WordSpan A);

// The read into an array that grows: room(n) returns the caller's array with
// room for at least n words (earlier words kept).  More room is asked for only
// for words that the file really holds.
using ArrayRoom = WordSpan (*)(std::int64_t words);
void BUGET(const Name& NM, std::int32_t IBR, std::int32_t IT1, std::int32_t IT2, const Name& VNM,
           std::int32_t ICODE, std::int32_t ITAG, ArrayRoom room);

}  // namespace vanto
