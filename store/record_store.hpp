// BUSTOR, the store of one record into the open bulk file.
#pragma once

#include <cstdint>

#include "store/record_key.hpp"
#include "store/words.hpp"

namespace vanto {

// Stores A under (NM, IBR): a plain record into fresh segments, or for a
// time-series ICODE a merge with the stored series into a fresh chain; then
// rewrites the header and the directory.
void BUSTOR(const Name& NM, std::int32_t IBR, std::int32_t ICODE, ConstWords A);

}  // namespace vanto
