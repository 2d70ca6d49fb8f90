// BUSTOR for plain records: lengths and segments, the capacity, the code word,
// empty records, the directory entry of a key, and the stops, each checked on
// the bytes of the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/bucom.hpp"
#include "store/bulk_open.hpp"
#include "store/record_store.hpp"
#include "tests/unit/store_file_fixture.hpp"

namespace vanto {
namespace {

using testing::bulk;
using testing::Entry;
using testing::Header;
using testing::numbered_entries;
using testing::plain_array;
using testing::WordVec;

// Stores records into a freshly made bulk file and compares its header, directory and segments
// with words worked out by hand. A test opens an image with open_bulk, calls store, which gives -1
// when the call completes and 10 when it stops the run, and then looks at the file and the console
// text. The default image has an empty directory and 14 as its next segment, so a first record
// lands in record 14. Tests that expect no change take bulk_bytes after the open and before the
// store, so that only the store is measured.
class RecordStore : public testing::StoreFile {
protected:
    // NEXT-SEGMENT is the seventh header word, read from the file itself, so a store that forgot
    // to write the header back would show.
    static std::int32_t next_segment() { return record(HEADER_RECORD)[6]; }
};

TEST_F(RecordStore, CodeOneTakesItsLengthFromTheSecondWord) {
    struct Case {
        std::int32_t a2, L;
    };
    // The length is the remainder of A(2) by 4096: 4196 gives 100. When the remainder is zero it
    // is 45 + 20 times the quotient: 0 gives 45, 4096 gives 65, 8192 gives 85 and -4096 gives 25.
    for (const Case c : {Case{100, 100}, {4196, 100}, {0, 45}, {4096, 65}, {8192, 85}, {-4096, 25}}) {
        SCOPED_TRACE(c.a2);
        open_bulk(bulk({}));
        WordVec a = plain_array(PLAIN_DATA_IN_FIRST);
        a[0] = 999;  // A(1) plays no part
        a[1] = c.a2;
        EXPECT_EQ(store("C1", 4, 1, a), -1);
        const WordVec seg = record(14);
        EXPECT_EQ(seg[0], c.L);
        EXPECT_EQ(seg[1], -1);
        // All 738 words go out as they stand, those past the length too; the 999 in A(1) is stored
        // and not replaced by the length worked out from A(2).
        EXPECT_EQ(WordVec(seg.begin() + 2, seg.end()), a);
        EXPECT_EQ(next_segment(), 15);
        EXPECT_EQ(console(), "");
    }
    // -5 leaves a negative length: nothing is stored.
    open_bulk(bulk({}));
    const auto before = bulk_bytes();
    WordVec a = plain_array(PLAIN_DATA_IN_FIRST);
    a[1] = -5;
    EXPECT_EQ(store("C1", 4, 1, a), -1);
    EXPECT_EQ(bulk_bytes(), before);
    // The writable open already leaves the count at 1, so 1 here means that the empty store added
    // nothing.
    EXPECT_EQ(BUCOM.BUNWR, 1);
}

// A record takes L + 2 words, the two being its length and code word, cut into segments of 740:
// 738 + 2 = 740 fills one, 739 + 2 = 741 needs two, and 1479 + 2 = 1481 needs three.
TEST_F(RecordStore, PlainRecordTakesCeilOfLengthPlusTwoSegments) {
    struct Case {
        std::int32_t L, array_words, segments;
    };
    const Case cases[] = {
        {5, 5, 1},        // an array of L words: the first segment is zero after A(L)
        {5, 738, 1},      // the words after A(L) go as they stand
        {738, 738, 1},    // fills one segment exactly
        {739, 739, 2},    // the second holds A(739) alone
        {1478, 1478, 2},  // two full segments
        {1479, 1479, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.L);
        open_bulk(bulk({.capacity = 100, .next = 20}));
        WordVec a = plain_array(c.array_words);
        // The length comes from A(1), not from the size of the array, so the row {5, 738} stores a
        // record of 5 words out of a longer array.
        a[0] = c.L;
        EXPECT_EQ(store("REC", 1, 7, a), -1);
        EXPECT_EQ(next_segment(), 20 + c.segments);
        EXPECT_EQ(entries().at(0).iad, 20);

        // The segments read as one run: L, the code word, A(1 .. L), then the
        // first segment's leftovers or zeros.
        WordVec run;
        // Only the first segment starts with the length and code word. A(739) is therefore
        // run[740], the very first word of the second segment, and the segments can be joined
        // without skipping anything.
        for (std::int32_t s = 0; s < c.segments; ++s) {
            const WordVec w = record(20 + s);
            run.insert(run.end(), w.begin(), w.end());
        }
        EXPECT_EQ(run[0], c.L);
        EXPECT_EQ(run[1], -7);
        WordVec expected = a;
        if (c.L < PLAIN_DATA_IN_FIRST) expected.resize(PLAIN_DATA_IN_FIRST, 0);
        // The last segment is written whole, so the words after the record's end must be zero: for
        // L = 739 the second segment holds one data word and 739 zeros.
        expected.resize(run.size() - 2, 0);
        EXPECT_EQ(WordVec(run.begin() + 2, run.end()), expected);
        EXPECT_EQ(record(20 + c.segments), WordVec(SEGMENT_WORDS, 0)) << "no segment past the record";
    }
}

// The limit applies to NEXT-SEGMENT as it would stand after the store. From 499 a one-segment
// record leaves 500, equal to the capacity and accepted; a two-segment record would leave 501, the
// number in the message, and is refused before its first segment is written.
TEST_F(RecordStore, CapacityAcceptsNextSegmentEqualToCapacity) {
    open_bulk(bulk({.capacity = 500, .next = 499}));
    EXPECT_EQ(store("REC", 1, 7, plain_array(738)), -1);
    EXPECT_EQ(next_segment(), 500);

    open_bulk(bulk({.capacity = 500, .next = 499}));
    const auto before = bulk_bytes();
    EXPECT_EQ(store("REC", 1, 7, plain_array(739)), 10);
    EXPECT_EQ(console(),
              " *** ERROR - BUSTOR; EXCEEDED BULK-FILE CAPACITY. ATTEMPTING TO WRITE RECORD   501\n"
              " ID=REC         1, VANTO RECORD CODE=   7, RECORD LENGTH=   739\n");
    EXPECT_EQ(bulk_bytes(), before) << "nothing is written";
}

TEST_F(RecordStore, CodeWordIsTheNegatedCodeWithZeroAs200) {
    struct Case {
        std::int32_t code, code_word;
    };
    // Codes 0 and 200 give the same code word, so the file cannot tell them apart afterwards. The
    // largest 32-bit code still has a negation that fits the word.
    for (const Case c : {Case{0, -200}, {200, -200}, {7, -7}, {2147483647, -2147483647}}) {
        SCOPED_TRACE(c.code);
        open_bulk(bulk({}));
        EXPECT_EQ(store("REC", 1, c.code, plain_array(3)), -1);
        EXPECT_EQ(record(14)[1], c.code_word);
    }
}

TEST_F(RecordStore, EmptyRecordChangesNothingEvenWhenTheFileIsNotOpen) {
    struct Case {
        const char* why;
        std::int32_t code;
        WordVec a;
    };
    // A series has 7 header words, and only whole points count: (8 - 7) / 2 and (9 - 7) / 3 both
    // give 0. The row with code -4 shows that the test for an empty record comes before the
    // refusal of negative codes.
    const Case cases[] = {
        {"plain L 0", 7, {0, 5, 5}},
        {"plain L negative", 0, {-3}},
        {"code 1 with a negative remainder", 1, {10, -5}},
        {"negative code and L 0", -4, {0}},
        {"series without a point", 101, {7, 0, 0, 0, 0, 0, 1}},
        {"series with half a point", 101, {8, 0, 0, 0, 0, 0, 1, 55}},
        {"3-word point cut short", 108, {9, 0, 0, 0, 0, 0, 108, 55, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // With a cleared BUCOM a record that has data would stop with status 10, as NotOpenedStops
        // shows; an empty one must return before the open is checked.
        BUCOM = Bucom{};  // not opened
        EXPECT_EQ(store("E", 1, c.code, c.a), -1);
        EXPECT_EQ(console(), "");

        open_bulk(bulk({}));
        const auto before = bulk_bytes();
        EXPECT_EQ(store("E", 1, c.code, c.a), -1);
        EXPECT_EQ(bulk_bytes(), before);
        EXPECT_EQ(BUCOM.BUNWR, 1);
        EXPECT_EQ(console(), "");
    }
}

TEST_F(RecordStore, NotOpenedStops) {
    EXPECT_EQ(store("REC", 1, 7, plain_array(3)), 10);
    EXPECT_EQ(console(),
              " ***ERROR BULK-FILE ON FT18F001 HAS NOT BEEN OPENED\n"
              " PRIOR TO THIS CALL TO BUSTOR.\n");
}

// A read-only open does not refuse a store. What differs here is the starting count, 0 instead of
// the 1 a writable open leaves.
TEST_F(RecordStore, ReadOnlyOpenStoresAndCountsFromZero) {
    open_bulk(bulk({}), /*read_only=*/true);
    EXPECT_EQ(BUCOM.BUNWR, 0);
    EXPECT_EQ(store("REC", 1, 7, plain_array(3)), -1);
    EXPECT_EQ(BUCOM.BUNWR, 1);
    EXPECT_EQ(entries().size(), 1u);
}

TEST_F(RecordStore, NewKeysGoInKeyOrderAndAnExistingKeyOnlyMovesItsIad) {
    open_bulk(bulk({}));
    const WordVec a = plain_array(3);
    ASSERT_EQ(store("M", 1, 7, a), -1);
    {
        // The first word is the number of directory words in use, itself included: 1 + 4 for one
        // entry. The entry is two name words, the bulk code and the first segment; 123 is the
        // filler beyond the end.
        const WordVec d = record(DIRECTORY_RECORD, 6);
        const Name m = name_of("M");
        EXPECT_EQ(d, (WordVec{5, m.first, m.second, 1, 14, 123})) << "the first entry is BUDIR(1..4)";
    }
    ASSERT_EQ(store("A", 1, 7, a), -1);   // before every entry: 15
    ASSERT_EQ(store("Z", 1, 7, a), -1);   // after every entry: 16
    ASSERT_EQ(store("M", 0, 7, a), -1);   // between, by the bulk code: 17
    ASSERT_EQ(store("M", 2, 7, a), -1);   // 18
    // The new version is written to a fresh segment and the entry is pointed at it, so the entry
    // count stays at five.
    ASSERT_EQ(store("A", 1, 7, a), -1);   // the key exists: 19, same place
    EXPECT_EQ(entries(), (std::vector<Entry>{{"A", 1, 19}, {"M", 0, 17}, {"M", 1, 14}, {"M", 2, 18}, {"Z", 1, 16}}));
    // Five entries give 4 * 5 + 1 = 21 words in use, while six stores moved the next segment from
    // 14 to 20.
    EXPECT_EQ(record(DIRECTORY_RECORD)[0], 21);
    EXPECT_EQ(next_segment(), 20);
    EXPECT_EQ(record(19)[0], 3) << "the old version's segment 15 stays behind";
    EXPECT_EQ(record(15)[0], 3);
}

TEST_F(RecordStore, FullDirectoryTakesAnExistingKeyAndRefusesTheNext) {
    const std::vector<Entry> full = numbered_entries(MAX_ENTRIES);
    open_bulk(bulk({}, full));
    // An existing key needs no new entry, so a full directory does not stop it; only the entry's
    // segment number changes.
    ASSERT_EQ(store("K100", 1, 7, plain_array(3)), -1);
    std::vector<Entry> expected = full;
    expected[100].iad = 14;
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(record(DIRECTORY_RECORD)[0], 737);

    // 184 entries use 737 words, and one more would need 741, above the 740 allowed. The three
    // names would enter at different places, and each must be refused with the file untouched.
    for (const char* name : {"A", "K0999", "ZZ"}) {  // before all, inside, after all
        SCOPED_TRACE(name);
        open_bulk(bulk({}, full));
        const auto before = bulk_bytes();
        EXPECT_EQ(store(name, 1, 7, plain_array(3)), 10);
        EXPECT_EQ(console(), " *** ERROR - BUSTOR; DIRECTORY IS TOO LONG FOR THIS VERSION OF VANTO-8. LENGTH=   741\n"
                             " COULD NOT ADD " + (std::string(name) + "        ").substr(0, 8) +
                                 "    1, (VANTO RECORD CODE=   7)\n");
        EXPECT_EQ(bulk_bytes(), before);
    }
}

TEST_F(RecordStore, DirectoryLengthAboveTheArrayKeepsTheMoveInside) {
    // DIRECTORY-LENGTH 745: 185 entries take one more, 186 none.
    open_bulk(bulk({.directory_length = 745}, numbered_entries(185)));
    // The limit is the header's DIRECTORY-LENGTH, not MAX_ENTRIES: 185 entries use 741 words and
    // the new one makes 745, just allowed. Going in front of the rest, "A" makes every entry move
    // up by four words, the longest move there is.
    ASSERT_EQ(store("A", 1, 7, plain_array(3)), -1);
    std::vector<Entry> expected = numbered_entries(185);
    expected.insert(expected.begin(), Entry{"A", 1, 14});
    const WordVec d = testing::directory_words(expected);
    EXPECT_EQ(record(2), WordVec(d.begin(), d.begin() + SEGMENT_WORDS));
    // The directory's 745 words run over the 740 of record 2, so the last five must be written to
    // record 3.
    EXPECT_EQ(record(3, 5), WordVec(d.begin() + SEGMENT_WORDS, d.end())) << "BUDIR(740 .. 744)";

    open_bulk(bulk({.directory_length = 745}, numbered_entries(186)));
    const auto before = bulk_bytes();
    EXPECT_EQ(store("A", 1, 7, plain_array(3)), 10);
    EXPECT_EQ(console(), " *** ERROR - BUSTOR; DIRECTORY IS TOO LONG FOR THIS VERSION OF VANTO-8. LENGTH=   749\n"
                         " COULD NOT ADD A           1, (VANTO RECORD CODE=   7)\n");
    EXPECT_EQ(bulk_bytes(), before);
}

TEST_F(RecordStore, DirectoryStartOtherThanTwoWritesTheSegmentsThenStops) {
    testing::BulkImage image = bulk({.next = 15, .directory_start = 3}, {{"OLD", 1, 14}});
    testing::add_plain(image, 14, 2, 5);
    open_bulk(image);
    const WordVec header = record(1), directory = record(3);
    EXPECT_EQ(store("NEW", 1, 7, plain_array(3)), 10);
    EXPECT_EQ(console(), " BUSTORE ERROR; DIRECTORY POINTER NOT = 2. IBUDRC=          3\n");
    // The length, the negated code, then A(1 .. 3), whose first word is the length again.
    EXPECT_EQ(record(15, 5), (WordVec{3, -7, 3, 102, 103})) << "the record's segment is written";
    // With the header unchanged NEXT-SEGMENT is still 15, so no entry refers to the segment just
    // written and it still counts as free.
    EXPECT_EQ(record(1), header);
    EXPECT_EQ(record(3), directory);
    EXPECT_EQ(record(2), WordVec(SEGMENT_WORDS, 0));
}

TEST_F(RecordStore, RefusalsBeforeAnythingIsWritten) {
    testing::BulkImage odd_directory = bulk({});
    // The words in use are one count word plus four for each entry, so 1, 5 and 9 are possible and
    // 3 is not.
    odd_directory[DIRECTORY_RECORD][0] = 3;
    struct Case {
        const char* why;
        testing::BulkImage image;
        std::int32_t code;
        WordVec a;
        std::string lines;
    };
    // With code 1 the length is in A(2), so an array of one word is reported as too short for 2
    // words before any length is known. A NEXT-SEGMENT of 2 must stop the store because the
    // segment would overwrite the directory.
    const Case cases[] = {
        {"a negative code would store a positive code word", bulk({}), -7, plain_array(3),
         " *** ERROR - BUSTOR; A VANTO RECORD CODE MAY NOT BE NEGATIVE.\n"
         " COULD NOT ADD REC         1, (VANTO RECORD CODE=  -7)\n"},
        {"an array shorter than L", bulk({}), 7, {10, 1, 2},
         " *** ERROR - BUSTOR; A RECORD OF         10 WORDS DOES NOT FIT ITS ARRAY OF          3 WORDS.\n"},
        {"a series array shorter than A(1)", bulk({}), 101, {11, 0, 0, 0, 0, 0, 1, 10, 1},
         " *** ERROR - BUSTOR; A RECORD OF         11 WORDS DOES NOT FIT ITS ARRAY OF          9 WORDS.\n"},
        {"code 1 without A(2)", bulk({}), 1, {10},
         " *** ERROR - BUSTOR; A RECORD OF          2 WORDS DOES NOT FIT ITS ARRAY OF          1 WORDS.\n"},
        {"NEXT-SEGMENT on the directory record", bulk({.next = 2}), 7, plain_array(3),
         " ***ERROR BULK-FILE ON FT18F001 CANNOT BE HANDLED BY THIS VERSION;\n"
         " NEXT-SEGMENT=          2\n"},
        {"DIRECTORY-USED not 4n + 1", odd_directory, 7, plain_array(3),
         " ***ERROR BULK-FILE ON FT18F001 CANNOT BE HANDLED BY THIS VERSION;\n"
         " DIRECTORY-USED=          3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        open_bulk(c.image);
        const auto before = bulk_bytes();
        EXPECT_EQ(store("REC", 1, c.code, c.a), 10);
        EXPECT_EQ(console(), c.lines);
        EXPECT_EQ(bulk_bytes(), before);
    }
}

TEST_F(RecordStore, TraceLineNamesTheFirstSegment) {
    open_bulk(bulk({}));
    ITRACE = 1;
    ASSERT_EQ(store("ABCD", 5, 7, plain_array(3)), -1);
    const std::string out = console();
    // The name is filled with blanks to 8 columns and the bulk code is set right in 11, enough for
    // the lowest 32-bit value.
    const std::string name_and_code = "ABCD" + std::string(4 + 10, ' ') + "5";
    const std::string line = " TRACE BUSTOR CLEAR COPY; IAD,NM,IBR=   14 " + name_and_code;
    EXPECT_EQ(line.size(), 62u);
    // The look-up traces first, with I = 0 because the directory is empty, and the copy follows
    // with the segment it was given.
    EXPECT_EQ(out, " TRACE BUFIND; NM,IBR,I=" + name_and_code + "    0\n" + line + "\n");
}

}  // namespace
}  // namespace vanto
