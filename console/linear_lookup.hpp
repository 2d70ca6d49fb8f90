// FINDC, the console's look-up: the first entry in directory order whose two
// name words and bulk code equal the key's.  Every look-up of the console
// (L, R, and the walk of LA and C) follows it; it needs no key order.
#pragma once

#include <cstdint>

#include "store/record_key.hpp"

namespace vanto {

// I = the index (1, 5, 9, ...) of the first entry with the key, 0 when none
// (always 0 when fewer than 5 words are in use).  Reads BUDIR and
// DIRECTORY-USED only.
void FINDC(const Name& NM, std::int32_t IBR, std::int32_t& I);

}  // namespace vanto
