// STD, the append of one directory entry.
#pragma once

#include <cstdint>

#include "store/record_key.hpp"

namespace vanto {

// Appends the entry (NM, IBR, IAD) after the last entry of BUDIR, whatever its
// key, and raises DIRECTORY-USED by 4.  The callers give it only keys that no
// entry has.  When the new length would exceed DIRECTORY-LENGTH (or the room of
// BUDIR) it prints the overflow message and stops with code 10, with nothing
// changed in memory or on the file.
void STD(const Name& NM, std::int32_t IBR, std::int32_t IAD);

}  // namespace vanto
