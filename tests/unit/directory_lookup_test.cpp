// BUFIND: the hint, the two ends, the halving in whole entries, the scan, the
// hint left in BULAST after every outcome, and the trace line.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "store/directory_lookup.hpp"
#include "tests/unit/store_state.hpp"

namespace vanto {
namespace {

using testing::Key;
using testing::set_directory;

// A sorted directory of n entries: entry j (1-based) is "E" and the number 2j,
// with bulk code j, so that the names "E" and an odd number fall between
// entries.
Name even_name(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "E%05d", number);
    return name_of(text);
}
std::vector<Key> sorted_entries(int n) {
    std::vector<Key> keys;
    for (int j = 1; j <= n; ++j) keys.push_back({even_name(2 * j), j});
    return keys;
}
std::int32_t index_of(int j) { return ENTRY_WORDS * (j - 1) + 1; }

// The entries that a look-up compares, in order.
std::vector<std::int32_t> compared;
int recording_compare(std::int32_t k, const Name& nm, std::int32_t ibr) {
    compared.push_back(k);
    return compare_entry(k, nm, ibr);
}

struct Outcome {
    std::int32_t I;
    std::int32_t BULAST;
    std::vector<std::int32_t> compared;
};
Outcome look_up(const Name& nm, std::int32_t ibr) {
    compared.clear();
    std::int32_t I = 12345;
    BUFIND(nm, ibr, I, recording_compare);
    return {I, BUCOM.BULAST, compared};
}

class DirectoryLookup : public testing::StoreState {};

// Every key present and every gap of a sorted directory of 0, 1, 6, 7 and 184
// entries, from hints inside and outside the directory: a present key is found
// at its entry, an absent one names the first entry after it (0 past the last),
// BULAST follows the result, and no more entries are compared than the hint,
// the two ends, six halvings and four scan steps.
TEST_F(DirectoryLookup, EveryKeyAndGapOfSortedDirectories) {
    for (int n : {0, 1, 6, 7, 184}) {
        set_directory(sorted_entries(n));
        const std::int32_t U = BUCOM.DIRECTORY_USED;
        const std::vector<std::int32_t> hints = {1, U - 4, index_of(n / 2 + 1), 0, -3, U, U - 3, 745};
        for (std::int32_t hint : hints) {
            for (int j = 1; j <= n + 1; ++j) {
                SCOPED_TRACE(::testing::Message() << n << " entries, hint " << hint << ", entry " << j);
                // The gap before entry j (past the last one when j = n + 1).
                BUCOM.BULAST = hint;
                Outcome gap = look_up(even_name(2 * j - 1), j);
                const std::int32_t after = j <= n ? -index_of(j) : 0;
                EXPECT_EQ(gap.I, after);
                EXPECT_EQ(gap.BULAST, after != 0 ? -after : U - 4);
                EXPECT_LE(gap.compared.size(), 13u);
                if (j > n) continue;
                // Entry j itself.
                BUCOM.BULAST = hint;
                Outcome found = look_up(even_name(2 * j), j);
                EXPECT_EQ(found.I, index_of(j));
                EXPECT_EQ(found.BULAST, index_of(j));
                EXPECT_LE(found.compared.size(), 13u);
                for (std::int32_t k : found.compared) EXPECT_TRUE(k >= 1 && k <= U - 4 && k % 4 == 1) << k;
                // The same name with a code just below or above is another key.
                BUCOM.BULAST = hint;
                EXPECT_EQ(look_up(even_name(2 * j), j - 1).I, -index_of(j));
                BUCOM.BULAST = hint;
                EXPECT_EQ(look_up(even_name(2 * j), j + 1).I, j < n ? -index_of(j + 1) : 0);
            }
        }
    }
}

// The entries compared on the way, where the rules name them.
TEST_F(DirectoryLookup, ComparesTheNamedEntries) {
    struct Case {
        const char* why;
        int entries;
        std::int32_t hint;
        int gap_before;  // the key sought lies just before this entry
        std::int32_t I;
        std::vector<std::int32_t> compared;
    };
    const Case cases[] = {
        {"6 entries: ends, then the scan 5, 9, 13, 17", 6, 1, 6, -21, {1, 1, 21, 5, 9, 13, 17}},
        {"6 entries, hint outside: no hint comparison", 6, -3, 3, -9, {1, 21, 5, 9}},
        {"7 entries: the first halving compares 13", 7, 1, 7, -25, {1, 1, 25, 13, 17, 21}},
        {"7 entries, key below 13", 7, 1, 2, -5, {1, 1, 25, 13, 5}},
        {"184 entries: halvings from 365 down", 184, 1, 2, -5, {1, 1, 733, 365, 181, 89, 45, 21, 5}},
        {"184 entries: halvings from 365 up", 184, 1, 184, -733,
         {1, 1, 733, 365, 549, 641, 685, 709, 721, 725, 729}},
        {"one entry: only entry 1", 1, 1, 2, 0, {1, 1}},
        {"empty: nothing compared", 0, 1, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        set_directory(sorted_entries(c.entries));
        BUCOM.BULAST = c.hint;
        const Outcome o = look_up(even_name(2 * c.gap_before - 1), 0);
        EXPECT_EQ(o.I, c.I);
        EXPECT_EQ(o.compared, c.compared);
    }
}

TEST_F(DirectoryLookup, HintOnTheSoughtEntryCostsOneComparison) {
    set_directory(sorted_entries(184));
    for (int j : {1, 2, 92, 183, 184}) {
        BUCOM.BULAST = index_of(j);
        const Outcome o = look_up(even_name(2 * j), j);
        EXPECT_EQ(o.I, index_of(j));
        EXPECT_EQ(o.compared, std::vector<std::int32_t>{index_of(j)});
    }
    // The last entry is found by the end comparison, without halving.
    BUCOM.BULAST = 1;
    EXPECT_EQ(look_up(even_name(2 * 184), 184).compared, (std::vector<std::int32_t>{1, 1, 733}));
}

// The words from DIRECTORY-USED on are no entry, even when they hold the key.
TEST_F(DirectoryLookup, LeftoverWordsAreNeverAnEntry) {
    // An emptied directory that still holds a removed entry's words.
    set_directory({{name_of("GONE"), 3}});
    BUCOM.DIRECTORY_USED = 1;
    BUCOM.BULAST = 1;
    Outcome o = look_up(name_of("GONE"), 3);
    EXPECT_EQ(o.I, 0);
    EXPECT_EQ(o.BULAST, -3);
    EXPECT_TRUE(o.compared.empty());

    // Two entries in use, a third left over after them, and the hint on it.
    set_directory({{name_of("A"), 0}, {name_of("C"), 0}, {name_of("E"), 0}});
    BUCOM.DIRECTORY_USED = 9;
    BUCOM.BULAST = 9;
    o = look_up(name_of("E"), 0);
    EXPECT_EQ(o.I, 0);
    EXPECT_EQ(o.BULAST, 5);
    for (std::int32_t k : o.compared) EXPECT_LE(k, 5);
}

TEST_F(DirectoryLookup, UnsignedBytesAndExtremeCodes) {
    set_directory({{name_of("A"), 0},
                   {name_of("A\x7F"), 0},
                   {name_of("A\x80"), 0},
                   {name_of("A\xFF"), 0},
                   {name_of("X"), INT_MIN},
                   {name_of("X"), -1},
                   {name_of("X"), INT_MAX},
                   {name_of("\x80"), INT_MIN},
                   {name_of("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"), INT_MAX}});
    struct Case {
        const char* name;
        std::int32_t ibr;
        std::int32_t I;
    };
    const Case cases[] = {
        {"A\x7F", 0, 5},       {"A\x80", 0, 9},  {"A\xFF", 0, 13},  {"A\x81", 0, -13}, {"A\x7E", 0, -5},
        {"X", INT_MIN, 17},    {"X", -1, 21},    {"X", INT_MAX, 25}, {"X", INT_MIN + 1, -21},
        {"X", 0, -25},         {"Z", 0, -29},    {"\x80", INT_MIN, 29}, {"\x80", INT_MAX, -33},
        {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", INT_MAX, 33}, {"", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BUCOM.BULAST = 1;
        EXPECT_EQ(look_up(name_of(c.name), c.ibr).I, c.I);
    }
}

// After a rename appended an entry at the end: a positive I still names an
// entry in use that equals the key, but a present key may be missed.
TEST_F(DirectoryLookup, OutOfOrderDirectory) {
    std::vector<Key> keys = sorted_entries(6);
    keys.push_back({even_name(1), 0});  // sorts first, stands last
    set_directory(keys);
    const std::int32_t U = BUCOM.DIRECTORY_USED;

    BUCOM.BULAST = 1;
    Outcome o = look_up(even_name(1), 0);  // present at 25, but entry 1 comes after it
    EXPECT_EQ(o.I, -1);
    EXPECT_EQ(o.BULAST, 1);
    o = look_up(even_name(4), 2);  // present at 5, but the last entry comes before it
    EXPECT_EQ(o.I, 0);
    EXPECT_EQ(o.BULAST, U - 4);

    for (int number = 0; number <= 14; ++number) {
        for (std::int32_t ibr = -1; ibr <= 8; ++ibr) {
            BUCOM.BULAST = 1;
            o = look_up(even_name(number), ibr);
            if (o.I > 0) {
                EXPECT_LE(o.I, U - 4);
                EXPECT_EQ(compare_entry(o.I, even_name(number), ibr), 0) << number << " " << ibr;
            }
        }
    }
}

TEST_F(DirectoryLookup, TraceLinePerLookUp) {
    set_directory({{name_of("AAAA"), 0}, {name_of("ABCA"), 0}, {name_of("ABCE"), 0}});
    ITRACE = 1;
    struct Case {
        const char* name;
        std::int32_t ibr;
        std::int32_t hint;
        const char* line;
    };
    const Case cases[] = {
        {"ABCD", 5, 1, " TRACE BUFIND; NM,IBR,I=ABCD              5   -9"},
        {"ABCA", INT_MIN, 1, " TRACE BUFIND; NM,IBR,I=ABCA    -2147483648   -5"},
        {"ABCA", 0, 5, " TRACE BUFIND; NM,IBR,I=ABCA              0    5"},
        {"AAAA", 0, 1, " TRACE BUFIND; NM,IBR,I=AAAA              0    1"},
        {"A", 0, 1, " TRACE BUFIND; NM,IBR,I=A                 0   -1"},
        {"ABCE", 0, 1, " TRACE BUFIND; NM,IBR,I=ABCE              0    9"},
        {"Z", 7, 1, " TRACE BUFIND; NM,IBR,I=Z                 7    0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        BUCOM.BULAST = c.hint;
        std::int32_t I = 0;
        ::testing::internal::CaptureStdout();
        BUFIND(name_of(c.name), c.ibr, I);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, std::string(c.line) + "\n");
        EXPECT_EQ(std::string(c.line).size(), 48u);
    }
    // The empty directory traces too; with the switch off nothing is printed.
    BUCOM.DIRECTORY_USED = 1;
    std::int32_t I = 0;
    ::testing::internal::CaptureStdout();
    BUFIND(name_of("ABCD"), 5, I);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " TRACE BUFIND; NM,IBR,I=ABCD              5    0\n");
    ITRACE = 0;
    ::testing::internal::CaptureStdout();
    BUFIND(name_of("ABCD"), 5, I);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace vanto
