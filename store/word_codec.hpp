// Words on disk: four bytes, least significant first, whatever the host is.
// Only the record file layer calls these.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "store/words.hpp"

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

// A run of words to its bytes and back, the same bytes as put_word and
// get_word give word by word.  Where the host itself keeps a word least
// significant byte first, those bytes are the file's, and the run is one copy:
// the layer moves every word of both files through here.
inline void put_words(unsigned char* b, ConstWords words) {
    if constexpr (std::endian::native == std::endian::little) {
        if (words.size() > 0) std::memcpy(b, words.data(), static_cast<std::size_t>(words.size()) * 4);
    } else {
        for (std::int64_t i = 1; i <= words.size(); ++i) put_word(b + (i - 1) * 4, words(i));
    }
}

inline void get_words(WordSpan words, const unsigned char* b) {
    if constexpr (std::endian::native == std::endian::little) {
        if (words.size() > 0) std::memcpy(words.data(), b, static_cast<std::size_t>(words.size()) * 4);
    } else {
        for (std::int64_t i = 1; i <= words.size(); ++i) words(i) = get_word(b + (i - 1) * 4);
    }
}

}  // namespace vanto
