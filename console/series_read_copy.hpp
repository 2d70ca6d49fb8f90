// BUGET2, the read with which the listing and the copy take a record of the
// open bulk file, and the same read from a chain's first segment.
//
// BUGET2 is the twin of the store's BUGET and differs from it only here: it
// neither tests that the file is open nor reloads the header and directory
// (BUCOM is used as it stands, in the middle of a copy too); it finds the key
// with the console's linear look-up FINDC, the first entry with it in whatever
// order the directory stands, and leaves BULAST alone; word 4 of a time-series
// array is 5000; its not-a-time-series message names BUGET2.
//
//   key absent     A(1) = 0
//   time series    A(1) the last word written (7: no point), A(2) 0, A(3) ITNOW,
//                  A(4) 5000, A(5..6) VNM, A(7) ICODE mod 10 below 70 else ICODE,
//                  points from A(8): TIME, VALUE and, for codes 100 and 108, ITAG
//   plain record   A(1 .. max(L, LRECL - 2)): the data words, then whatever the
//                  rest of the first segment holds
//
// The window holds the points from IT1 up to and including the first one at or
// after IT2, preceded by the last point before IT1 when that lies in the start
// segment (the first whose last time reaches IT1); none when IT2 is before the
// start segment's first time.  Only whole pairs within a segment are read,
// whatever its LAST-WORD says.
//
// The array is the caller's and grows: room(n) returns it with room for at
// least n words, earlier words kept.  More room is asked for only for words
// that the file holds, so a damaged length cannot make a large allocation.
//
// Failures end the run: a segment with a negative word 2 met while the window's
// start is sought (message, stop code 10); a chain that visits more segments
// than the file holds, so that it must loop (message, stop code 10); a segment
// that the file does not hold (the I/O error report).
#pragma once

#include <cstdint>

#include "store/record_key.hpp"
#include "store/words.hpp"

namespace vanto {

using RecordRoom = WordSpan (*)(std::int64_t words);

void BUGET2(const Name& NM, std::int32_t IBR, std::int32_t IT1, std::int32_t IT2, const Name& VNM,
            std::int32_t ICODE, std::int32_t ITAG, RecordRoom room);

// The time-series window of the chain that begins at segment IAD, exactly as
// BUGET2 reads it once its look-up has found the entry; NM and IBR serve only
// its messages.  The copy reads each entry's own chain with it, so that a later
// entry with the key of an earlier one is never read through the address that
// the copy has already given the earlier one.
void read_series_at(std::int32_t IAD, const Name& NM, std::int32_t IBR, std::int32_t IT1, std::int32_t IT2,
                    const Name& VNM, std::int32_t ICODE, std::int32_t ITAG, RecordRoom room);

}  // namespace vanto
