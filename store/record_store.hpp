// BUSTOR, the store of one record into the open bulk file.
//
// Every call stands alone: it reloads the header and the directory from the
// file, finds the key with BUFIND (a new key gets its entry in key order),
// writes the record into fresh segments at NEXT-SEGMENT, and writes the header
// and the directory back.  A stored record is never rewritten in place: its new
// version gets fresh segments and the entry's IAD is pointed at them.
//
//   ICODE                          kind          length or point size
//   1                              plain record  L from A(2): A(2) rem 4096, or
//                                                45 + 20 * A(2) / 4096 when that is 0
//   20-29, 60-69, 100-103, 108     time series   points of 3 words (100, 108) or 2
//   any other, 0 or more           plain record  L = A(1)
//
// A plain record takes ceil((L + 2) / LRECL) segments: L, its CODE-WORD (-ICODE,
// -200 for 0) and A(1 .. LRECL - 2) in the first, whatever L is (words past the
// end of A go as zeros), then A(LRECL - 1 .. L).  A time series is merged with
// its stored chain (series_merge.hpp).
//
// An empty record (L <= 0, or a series array without one whole point) changes
// nothing and prints nothing, even when the file is not open.  Every failure
// is a message and stop code 10 that comes before the header and the directory
// are written, so the file still holds the record's previous version:
//   - the file not opened;
//   - a negative ICODE, whose CODE-WORD would mark a time series;
//   - an array shorter than the record it says it holds;
//   - a DIRECTORY-USED other than 4n + 1, or a NEXT-SEGMENT at or below the
//     header and directory records;
//   - a new key when the directory is full (checked before any word moves);
//   - NEXT-SEGMENT raised past CAPACITY (a plain record: before anything is
//     written);
//   - a stored chain that is no sound time series (before anything is written);
//   - DIRECTORY-START other than 2 (after the record's segments are written).
#pragma once

#include <cstdint>

#include "store/record_key.hpp"
#include "store/words.hpp"

namespace vanto {

void BUSTOR(const Name& NM, std::int32_t IBR, std::int32_t ICODE, ConstWords A);

// Takes n segments at NEXT-SEGMENT for the record (NM, IBR, ICODE) and returns
// the first.  When NEXT-SEGMENT would pass CAPACITY: the capacity message, with
// the raised NEXT-SEGMENT and `length` as its last item, and stop code 10.
std::int32_t take_segments(std::int64_t n, const Name& NM, std::int32_t IBR, std::int32_t ICODE,
                           std::int64_t length);

}  // namespace vanto
