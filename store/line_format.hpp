// Fixed-width fields for console lines, so that a line of code mirrors the
// layout it prints:
//
//     print(" L=", I(5, len), ", VANTO-IREC=", I(5, code));
//
// I(w, v) is v right-aligned in w columns, a minus sign before the first digit,
// w asterisks when it does not fit; A4 and A8 are the 4 or 8 characters that one
// or two words hold, as stored; X(n) is n blanks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/console_io.hpp"

namespace vanto {

std::string I(int width, std::int64_t value);
std::string A4(std::int32_t word);
std::string A8(std::int32_t first, std::int32_t second);
inline std::string X(int n = 1) { return std::string(static_cast<std::size_t>(n), ' '); }

// Text of four characters as a word, blank padded: the first character in the
// first byte.
std::int32_t text_word(std::string_view four);

// The parts joined into one line.
template <class... Parts>
std::string join(const Parts&... parts) {
    std::string s;
    (s.append(std::string_view(parts)), ...);
    return s;
}

// The parts joined and written as one console line.
template <class... Parts>
void print(const Parts&... parts) {
    put_line(join(parts...));
}

}  // namespace vanto
