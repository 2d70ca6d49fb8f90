// The fixture builder: a few probes of the bytes that each directive lays down.

#include <gtest/gtest.h>

#include "fixture.hpp"

namespace transcript {
namespace {

// Four blank characters in one word: what an entry name of at most four characters leaves in its
// second word, as the 'A' row shows at word 3.
constexpr Word BLANKS = 0x20202020;
// The first character goes in the lowest byte, the order in which the builder stores words, so
// text4('A', 'B', ' ', ' ') is 0x20204241. The casts through unsigned char keep '\xFF' from
// sign-extending over the other bytes, and the fourth byte is widened to 32 unsigned bits because
// 0xFF << 24 does not fit an int.
constexpr Word text4(char a, char b, char c, char d) {
    return static_cast<Word>(static_cast<unsigned char>(a) | static_cast<unsigned char>(b) << 8 |
                             static_cast<unsigned char>(c) << 16 | static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24);
}

// One expected word. Since word_at gives 0 past the end of the bytes, an expected 0 alone does not
// prove that the record was written; FileLengths pins the sizes.
struct Probe {
    const char* fixture;
    std::int64_t record;
    int word;
    Word expected;
};

// Word w of record r of the built file, one row a fact.
TEST(FixtureBuilder, WordsWhereTheDirectivesPutThem) {
    // Two entries of four words each make the used count 1 + 2*4 = 9, so fill starts at word 10. A
    // plain record holds length, code word and 738 data words, and a continuation holds 740 data
    // words from its word 1 on: with len=739 the last one is word 1 of record 15. In the chain of
    // 370 points, record 20 takes 369 of them, the last at 10 + 368*10 = 3690, and record 21 has
    // the length 4 for its single point at 3700.
    const Probe probes[] = {
        // header: the eight words in file order, options in any order
        {"header", 1, 1, 8},
        {"header", 1, 4, text4('B', 'U', 'L', 'K')},
        {"header capacity=20 next=15 lrecl=739", 1, 5, 739},
        {"header capacity=20 next=15 lrecl=739", 1, 6, 20},
        {"header capacity=20 next=15 lrecl=739", 1, 7, 15},
        {"header tag=AB", 1, 4, text4('A', 'B', ' ', ' ')},
        {"header", 1, 9, 0},
        // the directory: used, the entries in the order written, then fill
        {"entry A 1 14\nentry 'B C' -2 15", 2, 1, 9},
        {"entry A 1 14\nentry 'B C' -2 15", 2, 2, text4('A', ' ', ' ', ' ')},
        {"entry A 1 14\nentry 'B C' -2 15", 2, 3, BLANKS},
        {"entry A 1 14\nentry 'B C' -2 15", 2, 6, text4('B', ' ', 'C', ' ')},
        {"entry A 1 14\nentry 'B C' -2 15", 2, 8, -2},
        {"entry A 1 14\nentry 'B C' -2 15", 2, 10, 123},
        {"entry A 1 14\nentry 'B C' -2 15", 2, 740, 123},
        {"directory used=1 fill=0 record=3\nentry ABCDEFGH 5 14", 3, 1, 1},
        {"directory used=1 fill=0 record=3\nentry ABCDEFGH 5 14", 3, 3, text4('E', 'F', 'G', 'H')},
        {"directory used=1 fill=0 record=3\nentry ABCDEFGH 5 14", 3, 6, 0},
        // plain: length, code word, data word i = i, continuation while L >= 739
        {"plain 14 len=3", 14, 2, -200},
        {"plain 14 len=3 code=7", 14, 2, -7},
        {"plain 14 len=3 codeword=5", 14, 2, 5},
        {"plain 14 len=3", 14, 5, 3},
        {"plain 14 len=3", 14, 6, 0},
        {"plain 14 len=3 9 8", 14, 4, 8},
        {"plain 14 len=3 9 8", 14, 5, 0},
        {"plain 14 len=739", 14, 740, 738},
        {"plain 14 len=739", 15, 1, 739},
        {"plain 14 len=739", 15, 2, 0},
        {"plain 14 len=1479", 16, 1, 1479},
        // series and chain
        {"series 14 10:1 20:-2", 14, 1, 6},
        {"series 14 10:1 20:-2", 14, 6, -2},
        {"series 14 link=99 last=740", 14, 1, 740},
        {"series 14 link=99 last=740", 14, 2, 99},
        {"chain 20 gen(10,10,370)", 20, 1, 740},
        {"chain 20 gen(10,10,370)", 20, 2, 21},
        {"chain 20 gen(10,10,370)", 20, 739, 3690},
        {"chain 20 gen(10,10,370)", 20, 740, 369},
        {"chain 20 gen(10,10,370)", 21, 1, 4},
        {"chain 20 gen(10,10,370)", 21, 2, 0},
        {"chain 20 gen(10,10,370)", 21, 3, 3700},
        {"chain 20 gen(10,10,370)", 21, 4, 370},
        {"chain 20 gen(10,10,370)", 21, 5, 20},  // the buffer's leftover of segment 20
        {"chain 20", 20, 1, 2},
        // word tokens: text padding, escapes, repeats, packed times
        {"record 3 'AB' 'ABCDE'", 3, 1, text4('A', 'B', ' ', ' ')},
        {"record 3 'AB' 'ABCDE'", 3, 3, text4('E', ' ', ' ', ' ')},
        {"record 3 '\\0\\0\\0\\0    '", 3, 1, 0},
        {"record 3 '\\0\\0\\0\\0    '", 3, 2, BLANKS},
        {"record 3 '\\x41\\t\\\\\\xFF'", 3, 1, text4('A', '\t', '\\', '\xFF')},
        {"record 3 'a#b' # a comment", 3, 1, text4('a', '#', 'b', ' ')},
        {"record 3 2*7 2*'AB' 9", 3, 4, text4('A', 'B', ' ', ' ')},
        {"record 3 2*7 2*'AB' 9", 3, 5, 9},
        {"record 3 -2147483648 +5", 3, 1, INT32_MIN},
        {"record 3 -2147483648 +5", 3, 2, 5},
        {"record 3 @125/15/3/13", 3, 1, 1157405},
        {"series 14 @125/15/3/13:7", 14, 3, 1157405},
        {"record 3 2960*1", 3, 2960, 1},
        // later writes replace whole records
        {"plain 14 len=5\nrecord 14 1", 14, 2, 0},
    };
    // Each row builds its own file, so rows do not depend on one another and can be added in any
    // order.
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.fixture);
        const FileImage f = build_fixture(p.fixture);
        // Stops the test here, since a word read from an absent file would say nothing about the
        // directive.
        ASSERT_TRUE(f.exists);
        EXPECT_EQ(word_at(f.bytes, p.record, p.word), p.expected) << "record " << p.record << ", word " << p.word;
    }
}

// The expected size of a whole file, in bytes rather than records because the bytes directive can
// end a file in the middle of a record.
struct Length {
    const char* fixture;
    std::size_t bytes;
};

TEST(FixtureBuilder, FileLengths) {
    // The pairs sit on both sides of a record boundary: 738 data words fit record 14 and 739 need
    // record 15; 738 + 740 = 1478 still end in record 15 and 1479 need record 16. A chain breaks
    // after each 369 points, so 738 points fill two records and 739 take three. The row with bytes
    // 100 shows that a later directive can cut a file of 20 records short.
    const Length rows[] = {
        {"", 0},
        {"empty", 0},
        {"header", 11840},
        {"record 2 1 0 738*123", 2 * 11840},
        {"plain 14 len=738", 14 * 11840},
        {"plain 14 len=739", 15 * 11840},
        {"plain 14 len=1478", 15 * 11840},
        {"plain 14 len=1479", 16 * 11840},
        {"chain 14 gen(1,1,369)", 14 * 11840},
        {"chain 14 gen(1,1,738)", 15 * 11840},
        {"chain 14 gen(1,1,739)", 16 * 11840},
        {"header\nrecords 20", 20 * 11840},
        {"records 20\nheader\nbytes 100", 100},
        {"bytes 3", 3},
    };
    for (const Length& row : rows) EXPECT_EQ(build_fixture(row.fixture).bytes.size(), row.bytes) << row.fixture;
}

TEST(FixtureBuilder, AfterSectionsStartFromTheStartingFile) {
    const FileImage starting = build_fixture("header\nplain 14 len=3");
    // Equality covers the exists flag as well as the bytes, so an absent file and an empty one
    // would not compare equal.
    EXPECT_EQ(build_fixture("unchanged", &starting), starting);
    EXPECT_FALSE(build_fixture("absent", &starting).exists);
    // The copied file has 14 records. The header replaces record 1 alone, so the size stays the
    // same and the plain record at 14 keeps its length word 3.
    const FileImage changed = build_fixture("start\nheader next=15", &starting);
    EXPECT_EQ(changed.bytes.size(), starting.bytes.size());
    EXPECT_EQ(word_at(changed.bytes, 1, 7), 15);
    EXPECT_EQ(word_at(changed.bytes, 14, 1), 3);
    // A starting file that does not exist is still a valid one to refer to: unchanged then
    // describes an absent file, not an error.
    const FileImage none;
    EXPECT_FALSE(build_fixture("unchanged", &none).exists);
}

// The message is matched as a substring, so a row can pin the line number, the reason or both.
struct Refused {
    const char* fixture;
    const char* message;  // a part of the error
};

TEST(FixtureBuilder, RefusesWhatItCannotBuild) {
    const Refused rows[] = {
        {"bogus 1", "line 1: unknown directive"},
        {"header\nheader nxt=3", "line 2: header takes no option nxt="},
        {"record 0 1", "outside"},
        {"record 3 'AB", "not closed"},
        {"record 3 '\\q'", "unknown escape"},
        {"record 3 ''", "empty text"},
        {"record 3 2147483648", "outside"},
        {"record 3 12x", "not an integer"},
        {"record 3 +-5", "not an integer"},
        {"record 3 2961*0", "cannot hold"},
        {"plain 14 code=1", "len="},
        {"plain 14 len=1 2 3 739*0", "more data words"},
        {"series 14 gen(1,1,370)", "369 points"},
        {"chain 14 10", "TIME:VALUE"},
        {"entry ABCDEFGHI 1 14", "1 to 8 characters"},
        {"entry A 1", "entry NAME CODE IAD"},
        {"directory\ndirectory", "one directory line"},
        {"start", "after"},
        {"header\nempty", "empty must stand alone"},
        {"record 3 1\n\n# gap\nrecords 999999", "line 4:"},
        {"header tag=BULKS", "1 to 4 characters"},
        {"record 3 @1/2/3", "@HOUR10/DAY/MONTH/YEAR"},
    };
    for (const Refused& row : rows) {
        try {
            build_fixture(row.fixture);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << "built: " << row.fixture;
        } catch (const FixtureError& e) {
            EXPECT_NE(std::string(e.what()).find(row.message), std::string::npos) << row.fixture << " -> " << e.what();
        }
    }
    // With a starting file supplied, these two refusals come from mixing a directive that must
    // stand alone with another one, whichever of them comes first.
    const FileImage starting;
    EXPECT_THROW(build_fixture("header\nunchanged", &starting), FixtureError);
    EXPECT_THROW(build_fixture("absent\nheader", &starting), FixtureError);
}

}  // namespace
}  // namespace transcript
