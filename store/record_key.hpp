// Record names and the key order.
//
// A record is named by NM, 8 characters in two words, and the bulk code IBR.
// Keys are ordered by the name's 8 bytes taken as unsigned values, the first
// character most significant, then by IBR as a signed 32-bit integer.
#pragma once

#include <cstdint>

#include "store/bucom.hpp"

namespace vanto {

struct Name {
    std::int32_t first;
    std::int32_t second;
    bool operator==(const Name&) const = default;
};

// The no-name value: four NUL characters, then four blanks.
inline constexpr Name NO_NAME{0, 0x20202020};

// Name from text of up to 8 characters, blank padded.
Name name_of(const char* text);

// <0, 0 or >0 as key a comes before, equals or comes after key b.
int compare_keys(const Name& a, std::int32_t a_ibr, const Name& b, std::int32_t b_ibr);

// The key of the directory entry at BUDIR(k).
inline Name entry_name(std::int32_t k) { return Name{BUCOM.budir()(k), BUCOM.budir()(k + 1)}; }
inline std::int32_t entry_code(std::int32_t k) { return BUCOM.budir()(k + 2); }

// The entry at BUDIR(k) compared with a key: <0 when the entry comes first.
inline int compare_entry(std::int32_t k, const Name& nm, std::int32_t ibr) {
    return compare_keys(entry_name(k), entry_code(k), nm, ibr);
}

}  // namespace vanto
