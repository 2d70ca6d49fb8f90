// The time-series merge, BUSTOR's write of a time series.
//
// The stored chain is never changed: a new chain is built in fresh segments
// taken one by one at NEXT-SEGMENT, each written with CHAIN-LINK = its own
// number + 1, the last one written again with 0 at the end:
//
//   phase 1  the old segments wholly before F, the first new time, unchanged,
//            and the one that straddles F cut after its last pair below F;
//   phase 2  the new points, 369 pairs a segment, up to the first one whose
//            time is not above the one before it (the reversal message, then
//            that point and all after it are dropped);
//   phase 3  from the old segment at which phase 1 stopped, the pairs after Z,
//            Z being the caller's last time, or the last time stored when a
//            reversal stopped phase 2 below it: so times rise strictly along
//            the new chain whatever the caller's array holds.
//
// New points thus replace every old point from F to Z.  Old segments without
// a point (LAST-WORD 2) are passed over.  Before anything is written the old
// chain is walked once and must be a sound series: every segment one that the
// file holds below NEXT-SEGMENT, word 2 not negative (a plain record has its
// CODE-WORD there), LAST-WORD even from 2 to LRECL, times rising strictly, and
// no more segments than the file holds; otherwise a message and stop code 10
// with the file untouched.
#pragma once

#include <cstdint>

#include "store/record_key.hpp"
#include "store/words.hpp"

namespace vanto {

// Step 7 of BUSTOR for the entry at BUDIR(I), an existing one or a new one with
// IAD 0: merges the points of A (7 + S * points words, S from ICODE, at least
// one whole point) with the entry's chain, points BUDIR(I + 3) at the new chain,
// counts the write in BUNWR and prints the trace line when ITRACE is on.  The
// header and the directory are left for BUSTOR to write.
void merge_series(std::int32_t I, const Name& NM, std::int32_t IBR, std::int32_t ICODE, ConstWords A);

}  // namespace vanto
