#include "store/record_key.hpp"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace vanto {
namespace {

// The word read as an unsigned number whose most significant byte is the
// word's first character: comparing two such numbers compares the characters.
std::uint32_t first_byte_major(std::int32_t word) {
    std::uint32_t u = static_cast<std::uint32_t>(word);
    return (u & 0xFFu) << 24 | (u & 0xFF00u) << 8 | (u >> 8 & 0xFF00u) | u >> 24;
}

}  // namespace

Name name_of(const char* text) {
    unsigned char c[8];
    std::memset(c, ' ', sizeof c);
    for (int k = 0; k < 8 && text[k] != '\0'; ++k) c[k] = static_cast<unsigned char>(text[k]);
    auto word = [&](int from) {
        return static_cast<std::int32_t>(std::uint32_t{c[from]} | std::uint32_t{c[from + 1]} << 8 |
                                         std::uint32_t{c[from + 2]} << 16 | std::uint32_t{c[from + 3]} << 24);
    };
    return Name{word(0), word(4)};
}

int compare_keys(const Name& a, std::int32_t a_ibr, const Name& b, std::int32_t b_ibr) {
    for (auto [x, y] : {std::pair{a.first, b.first}, std::pair{a.second, b.second}}) {
        std::uint32_t ux = first_byte_major(x), uy = first_byte_major(y);
        if (ux != uy) return ux < uy ? -1 : 1;
    }
    if (a_ibr != b_ibr) return a_ibr < b_ibr ? -1 : 1;
    return 0;
}

}  // namespace vanto
