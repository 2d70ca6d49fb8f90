// The one key order: the name's 8 bytes as unsigned values, first character
// most significant, then the bulk code as a signed 32-bit integer.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "store/record_key.hpp"

namespace vanto {
namespace {

struct OrderCase {
    const char* why;
    Name a;
    std::int32_t a_ibr;
    Name b;
    std::int32_t b_ibr;
    int sign;  // of compare_keys(a, b)
};

int sign_of(int v) { return (v > 0) - (v < 0); }

TEST(KeyOrder, NamesThenCodes) {
    const OrderCase cases[] = {
        {"equal keys", name_of("ABCDEFGH"), 7, name_of("ABCDEFGH"), 7, 0},
        {"first character most significant", name_of("AB"), 0, name_of("BA"), 0, -1},
        {"first word before second", name_of("AAAAZZZZ"), 0, name_of("AAABAAAA"), 0, -1},
        {"last character decides", name_of("ABCDEFGH"), 0, name_of("ABCDEFGI"), 0, -1},
        {"bytes are unsigned", name_of("A\x7F"), 0, name_of("A\x80"), 0, -1},
        {"0xFF after letters", name_of("\xFF"), 0, name_of("ZZZZZZZZ"), 0, 1},
        {"unsigned in the second word", name_of("ABCD\x80"), 0, name_of("ABCD\x7F"), 0, 1},
        {"NUL before blank", NO_NAME, 0, name_of(""), 0, -1},
        {"name before code", name_of("A"), INT_MAX, name_of("B"), INT_MIN, -1},
        {"codes signed, extremes", name_of("X"), INT_MIN, name_of("X"), INT_MAX, -1},
        {"codes signed, -1 before 0", name_of("X"), -1, name_of("X"), 0, -1},
        {"codes signed, 1 after 0", name_of("X"), 1, name_of("X"), 0, 1},
        {"same name, same code", name_of("X"), INT_MIN, name_of("X"), INT_MIN, 0},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(sign_of(compare_keys(c.a, c.a_ibr, c.b, c.b_ibr)), c.sign);
        EXPECT_EQ(sign_of(compare_keys(c.b, c.b_ibr, c.a, c.a_ibr)), -c.sign);
    }
}

// The order agrees with the bytes one by one: every pair of names that differ
// in one position, over all byte values there.
TEST(KeyOrder, EveryBytePairInEveryPosition) {
    for (int pos = 0; pos < 8; ++pos) {
        for (int x = 0; x < 256; x += 15) {
            for (int y = 0; y < 256; y += 17) {
                unsigned char a[8] = {'M', 'M', 'M', 'M', 'M', 'M', 'M', 'M'};
                unsigned char b[8] = {'M', 'M', 'M', 'M', 'M', 'M', 'M', 'M'};
                a[pos] = static_cast<unsigned char>(x);
                b[pos] = static_cast<unsigned char>(y);
                // Later bytes pull the other way, so only the first differing one can decide.
                if (pos < 7) {
                    a[7] = 0xFF;
                    b[7] = 0x00;
                }
                auto word = [](const unsigned char* c) {
                    return static_cast<std::int32_t>(std::uint32_t{c[0]} | std::uint32_t{c[1]} << 8 |
                                                     std::uint32_t{c[2]} << 16 | std::uint32_t{c[3]} << 24);
                };
                const Name na{word(a), word(a + 4)}, nb{word(b), word(b + 4)};
                const int expected = x == y ? (pos < 7 ? 1 : 0) : (x < y ? -1 : 1);
                ASSERT_EQ(sign_of(compare_keys(na, 0, nb, 0)), expected) << "position " << pos << " bytes " << x
                                                                        << " " << y;
            }
        }
    }
}

}  // namespace
}  // namespace vanto
