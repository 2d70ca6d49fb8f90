// Words on disk: four bytes, least significant first, whatever the host is.
// Only the record file layer calls these.
#pragma once

#include <cstdint>

namespace vanto {

inline std::int32_t get_word(const unsigned char* b) {
    std::uint32_t u = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
                      std::uint32_t{b[3]} << 24;
    return static_cast<std::int32_t>(u);
}

inline void put_word(unsigned char* b, std::int32_t w) {
    std::uint32_t u = static_cast<std::uint32_t>(w);
    b[0] = static_cast<unsigned char>(u);
    b[1] = static_cast<unsigned char>(u >> 8);
    b[2] = static_cast<unsigned char>(u >> 16);
    b[3] = static_cast<unsigned char>(u >> 24);
}

}  // namespace vanto
