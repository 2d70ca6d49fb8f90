// BUFIND, the look-up of a key in the sorted directory held in BUCOM.
#pragma once

#include <cstdint>

#include "store/record_key.hpp"

namespace vanto {

// I > 0: the entry at BUDIR(I) has the key.  I < 0: absent; a new entry belongs
// at BUDIR(-I), before the entry there.  I = 0: absent; a new entry belongs at
// the end.  Sets the hint BULAST; prints a trace line when ITRACE is on.
void BUFIND(const Name& NM, std::int32_t IBR, std::int32_t& I);

// The same with the comparison of the entry at BUDIR(k) with the key passed
// in (<0: the entry comes first), so that a test can see which entries the
// look-up compares.
using EntryCompare = int (*)(std::int32_t k, const Name& nm, std::int32_t ibr);
void BUFIND(const Name& NM, std::int32_t IBR, std::int32_t& I, EntryCompare compare);

}  // namespace vanto
