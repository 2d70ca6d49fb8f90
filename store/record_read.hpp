// BUGET, the read of one record of the open bulk file.
#pragma once

#include <cstdint>

#include "store/record_key.hpp"
#include "store/words.hpp"

namespace vanto {

// Reads the record (NM, IBR) into A: a plain record's data words, or for a
// time-series ICODE the window IT1 .. IT2 as a time-series array (VNM, ITAG
// and ICODE go into its header and points).  A(1) = 0 when the key is absent.
// A's size bounds every word written.
void BUGET(const Name& NM, std::int32_t IBR, std::int32_t IT1, std::int32_t IT2, const Name& VNM,
           std::int32_t ICODE, std::int32_t ITAG, WordSpan A);

}  // namespace vanto
