// BUGET2, the read with which the listing and the copy take a record of the
// open bulk file, and the same read from a chain's first segment.
//
// BUGET2 is the twin of the store's BUGET and differs from it only here: it
// neither tests that the file is open nor reloads the header and directory
// (BUCOM is used as it stands, in the middle of a copy too); it finds the key
// with the console's linear look-up FINDC, the first entry with it in whatever
// order the directory stands, and leaves BULAST alone; word 4 of a time-series
// array is 5000; its messages name BUGET2.  A(1) = 0 when the key is absent;
// the layouts of what it reads are in store/record_window.hpp.
#pragma once

#include <cstdint>

#include "store/record_key.hpp"
#include "store/record_window.hpp"
#include "store/words.hpp"

namespace vanto {

void BUGET2(const Name& NM, std::int32_t IBR, std::int32_t IT1, std::int32_t IT2, const Name& VNM,
            std::int32_t ICODE, std::int32_t ITAG, ArrayRoom::Grow room);

// The time-series window of the chain that begins at segment IAD, exactly as
// BUGET2 reads it once its look-up has found the entry; NM and IBR serve only
// its messages.  The copy reads each entry's own chain with it, so that a later
// entry with the key of an earlier one is never read through the address that
// the copy has already given the earlier one.
void read_series_at(std::int32_t IAD, const Name& NM, std::int32_t IBR, std::int32_t IT1, std::int32_t IT2,
                    const Name& VNM, std::int32_t ICODE, std::int32_t ITAG, ArrayRoom::Grow room);

}  // namespace vanto
