/*
 * Turns numbers and words into text of fixed width, and packs text into words so that A4 gives it
 * back.
 */
#include "store/line_format.hpp"

#include <string>

namespace vanto {

std::string I(int width, std::int64_t value) {
    std::string digits = std::to_string(value);
    // The minus sign takes a column too: -12345 has six characters, so width 5 gives five
    // asterisks.
    if (digits.size() > static_cast<std::size_t>(width)) return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
}

std::string A4(std::int32_t word) {
    std::uint32_t u = static_cast<std::uint32_t>(word);
    std::string s(4, ' ');
    for (int k = 0; k < 4; ++k) s[static_cast<std::size_t>(k)] = static_cast<char>((u >> (8 * k)) & 0xFF);
    return s;
}

std::string A8(std::int32_t first, std::int32_t second) { return A4(first) + A4(second); }

std::int32_t text_word(std::string_view four) {
    std::uint32_t u = 0;
    // Runs backwards so that the first character ends in the lowest byte, where A4 looks first.
    for (int k = 3; k >= 0; --k) {
        unsigned char c = static_cast<std::size_t>(k) < four.size() ? static_cast<unsigned char>(four[static_cast<std::size_t>(k)]) : ' ';
        u = u << 8 | c;
    }
    return static_cast<std::int32_t>(u);
}

}  // namespace vanto
