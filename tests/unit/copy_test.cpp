// The copy's read BUGET2, the copy store STC and the copy finish CLC on their
// own, for what the copy command cannot show: windows other than the whole
// series, the point lengths of codes it never passes, arrays that end before
// the record does, the trace lines, and the key order of the sort.

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "console/copy_finish.hpp"
#include "console/copy_store.hpp"
#include "console/series_read_copy.hpp"
#include "store/bucom.hpp"
#include "store/record_file.hpp"
#include "tests/unit/store_file_fixture.hpp"

namespace vanto::testing {
namespace {

class Copy : public StoreFile {
protected:
    void SetUp() override {
        StoreFile::SetUp();
        BUCOM.LRECL = SEGMENT_WORDS;
        BUCOM.CAPACITY = DEFAULT_CAPACITY;
        BUCOM.DIRECTORY_START = DIRECTORY_RECORD;
        BUCOM.DATA_START = FIRST_DATA_SEGMENT;
        BUCOM.FILE_TAG = TAG_BULK;
        BUCOM.DIRECTORY_LENGTH = DIRECTORY_WORDS;
        BUCOM.BUNWR = 1;
        recfile::open(COPY_UNIT);
        begin_copy();
    }

    // Words 1 .. n of record r of NEWBULK (0 past its end).
    static WordVec copy_record(std::int64_t r, std::int32_t n = SEGMENT_WORDS) { return record(r, n, "NEWBULK"); }

    // The entries of BUCOM's directory, as (name, ibr, iad).
    static std::vector<Entry> memory_entries() {
        std::vector<Entry> out;
        for (std::int32_t k = 1; k <= BUCOM.DIRECTORY_USED - ENTRY_WORDS; k += ENTRY_WORDS) {
            std::string name = A8(BUCOM.budir()(k), BUCOM.budir()(k + 1));
            name.erase(name.find_last_not_of(' ') + 1);
            out.push_back({name, BUCOM.budir()(k + 2), BUCOM.budir()(k + 3)});
        }
        return out;
    }
};

// ---- BUGET2 ---------------------------------------------------------------------

std::vector<std::int32_t> room_words;
WordSpan test_room(std::int64_t n) {
    if (static_cast<std::int64_t>(room_words.size()) < n) room_words.resize(static_cast<std::size_t>(n), -99);
    return room_words;
}

// The times of the points of a time-series array of stride S.
Times times_in(std::int32_t S) {
    Times t;
    for (std::int32_t k = TS_FIRST_POINT; k + S - 1 <= room_words[0]; k += S)
        t.push_back(room_words[static_cast<std::size_t>(k - 1)]);
    return t;
}

// The window: from the point before IT1 when that lies in the start segment, up
// to the first point at or after IT2; nothing when IT2 is before the start
// segment's first time.
TEST_F(Copy, SeriesWindows) {
    struct Row {
        std::vector<Times> chain;
        std::int32_t it1, it2;
        Times points;
    };
    const Row rows[] = {
        {{{10, 20, 30, 40}}, 20, 30, {20, 30}},
        {{{10, 20, 30, 40}}, 21, 25, {20, 30}},
        {{{10, 20, 30, 40}}, 0, 15, {10, 20}},
        {{{10, 20, 30, 40}}, 41, 50, {}},
        {{{10, 20}, {30, 40}}, 21, 25, {}},
        {{{10, 20}, {30, 40}}, 21, 30, {30}},
        {{{10, 20}, {30, 40}}, 15, 25, {10, 20, 30}},
        {{{}, {10, 20}}, 0, 99999999, {10, 20}},
        {{{-50, -40}, {-5, 7, 100000000, 100000005}}, 0, 99999999, {-5, 7, 100000000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.it1 << " .. " << row.it2);
        BulkImage image = bulk({}, {{"S", 1, 14}});
        add_chain(image, 14, row.chain);
        open_bulk(image);
        room_words.assign(10, -99);
        BUGET2(name_of("S"), 1, row.it1, row.it2, name_of("VNM"), 101, 1, test_room);
        EXPECT_EQ(times_in(2), row.points);
        EXPECT_EQ(room_words[0], TS_HEADER_WORDS + 2 * static_cast<std::int32_t>(row.points.size()));
    }
}

// The array's header and 3-word points; BUCOM as it stands is used, with no
// reload and BULAST left alone; a plain code reads the data words; an absent
// key sets word 1 alone.
TEST_F(Copy, Buget2ArrayAndLookUp) {
    BulkImage image = bulk({}, {{"P", 0, 14}, {"S", 1, 15}});
    add_plain(image, 14, 3, 7);
    add_chain(image, 15, {{10, 20}});
    add_chain(image, 16, {{30}});
    open_bulk(image);
    BUCOM.BULAST = 7;
    BUCOM.budir()(8) = 16;  // in memory only: S now at 16

    room_words.assign(20, -99);
    BUGET2(name_of("S"), 1, 0, 99999999, name_of("VNAME"), 108, -3, test_room);
    EXPECT_EQ(WordVec(room_words.begin(), room_words.begin() + 11),
              (WordVec{10, 0, TMCOM.ITNOW, 5000, name_of("VNAME").first, name_of("VNAME").second, 108, 30,
                       old_value(30), -3, -99}));
    EXPECT_EQ(BUCOM.BULAST, 7);

    room_words.assign(800, -99);
    BUGET2(name_of("P"), 0, 0, 99999999, name_of("P"), 103, 1, test_room);
    EXPECT_EQ(WordVec(room_words.begin(), room_words.begin() + 4), (WordVec{1, 2, 3, 0}));

    room_words.assign(3, -99);
    BUGET2(name_of("Q"), 0, 0, 99999999, name_of("Q"), 101, 1, test_room);
    EXPECT_EQ(room_words, (WordVec{0, -99, -99}));
}

// ---- STC ------------------------------------------------------------------------

// Every series code of the store's writers: 3-word points lose their tag, the
// others are read 2 words apart.  Each array holds the times 10, 20, 30.
TEST_F(Copy, SeriesPointLengthsByCode) {
    for (std::int32_t code : {100, 108, 101, 102, 103, 20, 29, 60, 69}) {
        SCOPED_TRACE(code);
        set_directory({{name_of("S"), 1}});
        std::int32_t NEXTC = 14;
        const std::int32_t I = 1;
        STC(NEXTC, I, code, series_array(code, {10, 20, 30}));
        EXPECT_EQ(NEXTC, 15);
        EXPECT_EQ(BUCOM.budir()(4), 14);
        const WordVec seg = copy_record(14, 8);
        EXPECT_EQ(seg, (WordVec{8, 0, 10, new_value(10), 20, new_value(20), 30, new_value(30)}));
    }
}

// Codes outside the series ranges are plain records, whose length is A(1).
TEST_F(Copy, PlainCodesNextToTheSeriesRanges) {
    for (std::int32_t code : {19, 30, 59, 70, 99, 104, 107, 109}) {
        SCOPED_TRACE(code);
        set_directory({{name_of("P"), 1}});
        std::int32_t NEXTC = 14;
        const std::int32_t I = 1;
        STC(NEXTC, I, code, plain_array(3));
        EXPECT_EQ(copy_record(14, 5), (WordVec{3, -code, 3, 102, 103}));
    }
}

// The code-1 length, from A(2), or from 20 * A(2) taken modulo 2**32 when A(1)
// is 5, divided towards zero; a length below 1 is an empty record, whose entry
// leaves the directory (the entry after it moves down) and of which nothing is
// written.
TEST_F(Copy, CodeOneLengths) {
    struct Row {
        std::int32_t a1, a2;
        std::int32_t L;         // 0: empty
        std::int32_t segments;
    };
    const Row rows[] = {
        {5, 4096, 65, 1},       {0, 4100, 4, 1},   {0, 4096 + 739, 739, 2}, {5, 4096 * 37, 785, 2},
        {5, -4096, 25, 1},      {5, -9100, 1, 1},  // -182000 / 4096 is -44 towards zero, not -45
        {0, 8192, 0, 0},        {0, -5, 0, 0},     {5, -9300, 0, 0},
        {5, 107374183, 0, 0},   // 20 * A(2) wraps to -2147483636
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.a1 << ", " << row.a2);
        recfile::close_all_quietly();
        std::filesystem::remove("NEWBULK");
        recfile::open(COPY_UNIT);
        begin_copy();
        BUCOM.BUNWR = 1;
        set_directory({{name_of("P"), 1}, {name_of("Q"), 2}});
        WordVec a = plain_array(1500);
        a[0] = row.a1;
        a[1] = row.a2;
        std::int32_t NEXTC = 14;
        const std::int32_t I = 1;
        STC(NEXTC, I, 1, a);
        if (row.L == 0) {
            EXPECT_EQ(NEXTC, 14);
            EXPECT_EQ(BUCOM.DIRECTORY_USED, 5);
            EXPECT_EQ(memory_entries(), (std::vector<Entry>{{"Q", 2, 15}}));
            EXPECT_EQ(BUCOM.BUNWR, 1);
            EXPECT_EQ(recfile::record_count(COPY_UNIT), 0);
        } else {
            EXPECT_EQ(NEXTC, 14 + row.segments);
            EXPECT_EQ(memory_entries(), (std::vector<Entry>{{"P", 1, 14}, {"Q", 2, 15}}));
            EXPECT_EQ(BUCOM.BUNWR, 2);
            EXPECT_EQ(copy_record(14, 4), (WordVec{row.L, -1, row.a1, row.a2}));
        }
    }
}

// An array that ends before its record's last segment: the words past its end
// are written as zeros, in the first segment and in whole continuation
// segments of a code-1 record alike.  A length from A(1) past the array's end
// is damage: a message and code 10, nothing written.
TEST_F(Copy, ArrayShorterThanItsRecord) {
    set_directory({{name_of("P"), 1}, {name_of("Q"), 2}, {name_of("R"), 3}});
    std::int32_t NEXTC = 14;
    std::int32_t I = 1;
    STC(NEXTC, I, 0, WordVec{3, 7, 8});
    I = 5;
    STC(NEXTC, I, 1, WordVec{5, 4096 * 37});  // 785 words
    EXPECT_EQ(NEXTC, 17);
    WordVec first{3, -200, 3, 7, 8};
    first.resize(SEGMENT_WORDS, 0);
    EXPECT_EQ(copy_record(14), first);
    WordVec code_one{785, -1, 5, 4096 * 37};
    code_one.resize(SEGMENT_WORDS, 0);
    EXPECT_EQ(copy_record(15), code_one);
    EXPECT_EQ(copy_record(16), WordVec(SEGMENT_WORDS, 0));
    EXPECT_EQ(recfile::record_count(COPY_UNIT), 16);

    I = 9;
    BUCOM.CAPACITY = INT_MAX;
    EXPECT_EQ(status_of([&] { STC(NEXTC, I, 4, WordVec{4, 1, 2}); }), 10);
    EXPECT_EQ(console(), " *** ERROR - STC; RECORD LENGTH EXCEEDS ITS ARRAY OF          3 WORDS.\n"
                         " ID=R           3, VANTO RECORD CODE=   4, RECORD LENGTH=          4\n");
    EXPECT_EQ(NEXTC, 17);
    EXPECT_EQ(std::filesystem::file_size("NEWBULK"), 16u * RECORD_BYTES);  // the stop closed the unit
}

// 3-word points are read 3 apart, so the date reversal names word 14 for the
// third point; the chain keeps the two before it.
TEST_F(Copy, DateReversalWithThreeWordPoints) {
    set_directory({{name_of("S"), 1}});
    std::int32_t NEXTC = 14;
    const std::int32_t I = 1;
    STC(NEXTC, I, 100, series_array(100, {10, 20, 15, 30}));
    EXPECT_EQ(console(), " RECORD TRUNCATED BY DATE REVERSAL AT WORD   14\n"
                         " DATES=  20  1 1 0 1  15  1 1 0 1\n");
    EXPECT_EQ(NEXTC, 15);
    EXPECT_EQ(copy_record(14, 6), (WordVec{6, 0, 10, new_value(10), 20, new_value(20)}));
}

// With the trace switch on, one line a record: the first segment of a plain
// record, the last segment of a chain.
TEST_F(Copy, TraceLines) {
    ITRACE = 1;
    set_directory({{name_of("P"), 1}, {name_of("S"), -2}, {name_of("E"), 3}});
    std::int32_t NEXTC = 14;
    std::int32_t I = 1;
    STC(NEXTC, I, 7, plain_array(3));
    I = 5;
    STC(NEXTC, I, 101, series_array(101, times_from(10, 10, 370)));
    I = 9;
    STC(NEXTC, I, 7, WordVec{0});  // empty: no line
    EXPECT_EQ(console(), " TRACE STC CLEAR COPY; IAD,NM,IBR=   14 P                 1\n"
                         " TRACE STC UPDATE; IAD,NM,IBR=   16 S                -2\n");
    EXPECT_EQ(NEXTC, 17);
}

// ---- CLC ------------------------------------------------------------------------

void put_directory(const std::vector<Entry>& entries) {
    BUCOM.BUDIR.fill(EMPTY_DIRECTORY_FILL);
    std::int32_t k = 1;
    for (const Entry& e : entries) {
        const Name nm = name_of(e.name.c_str());
        BUCOM.budir()(k) = nm.first;
        BUCOM.budir()(k + 1) = nm.second;
        BUCOM.budir()(k + 2) = e.ibr;
        BUCOM.budir()(k + 3) = e.iad;
        k += ENTRY_WORDS;
    }
    BUCOM.DIRECTORY_USED = k;
}

// The sort: key order by unsigned name bytes, then signed bulk code; of equal
// keys the first in the old order stays, with its own address, and each later
// one goes with one line.
TEST_F(Copy, SortAndDuplicates) {
    struct Row {
        const char* what;
        std::vector<Entry> in, out;
        std::vector<std::string> deleted;
    };
    const Row rows[] = {
        {"empty", {}, {}, {}},
        {"one entry", {{"A", 1, 14}}, {{"A", 1, 14}}, {}},
        {"B, A", {{"B", 1, 14}, {"A", 1, 15}}, {{"A", 1, 15}, {"B", 1, 14}}, {}},
        {"A, A", {{"A", 1, 14}, {"A", 1, 15}}, {{"A", 1, 14}}, {"A                1"}},
        {"A, A, B", {{"A", 1, 14}, {"A", 1, 15}, {"B", 1, 16}}, {{"A", 1, 14}, {"B", 1, 16}}, {"A                1"}},
        {"B, A, A", {{"B", 1, 14}, {"A", 1, 15}, {"A", 1, 16}}, {{"A", 1, 15}, {"B", 1, 14}}, {"A                1"}},
        {"C three times", {{"C", 2, 16}, {"C", 2, 15}, {"C", 2, 14}}, {{"C", 2, 16}},
         {"C                2", "C                2"}},
        {"a byte of 128 sorts after Z", {{"A\x80", 1, 14}, {"AZ", 1, 15}}, {{"AZ", 1, 15}, {"A\x80", 1, 14}}, {}},
        {"signed bulk codes",
         {{"X", 5, 14}, {"X", 0, 15}, {"X", -1, 16}, {"X", INT_MIN, 17}},
         {{"X", INT_MIN, 17}, {"X", -1, 16}, {"X", 0, 15}, {"X", 5, 14}},
         {}},
        {"renamed entry last", {{"A", 1, 14}, {"C", 1, 15}, {"D", 1, 16}, {"B", 1, 17}},
         {{"A", 1, 14}, {"B", 1, 17}, {"C", 1, 15}, {"D", 1, 16}}, {}},
        {"reversed, with a duplicate of the first",
         {{"E", 0, 14}, {"D", 0, 15}, {"C", 0, 16}, {"B", 0, 17}, {"A", 0, 18}, {"E", 0, 19}},
         {{"A", 0, 18}, {"B", 0, 17}, {"C", 0, 16}, {"D", 0, 15}, {"E", 0, 14}},
         {"E                0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        put_directory(row.in);
        BUCOM.BUNWR = 1 + static_cast<std::int32_t>(row.in.size());
        const std::int32_t NEXTC = 14 + static_cast<std::int32_t>(row.in.size());
        CLC(NEXTC);
        EXPECT_EQ(memory_entries(), row.out);
        EXPECT_EQ(BUCOM.DIRECTORY_USED, 1 + ENTRY_WORDS * static_cast<std::int32_t>(row.out.size()));
        EXPECT_EQ(BUCOM.BUNWR, 0);

        std::vector<std::string> deleted;
        const std::string out = console();
        for (std::size_t at = 0; (at = out.find(" EQUAL ENTRY DELETED: ", at)) != std::string::npos;) {
            at += 22;
            deleted.push_back(out.substr(at, out.find('\n', at) - at));
        }
        EXPECT_EQ(deleted, row.deleted);

        // Record 2 is the directory as it stands in memory, record 1 the header.
        WordVec directory{BUCOM.DIRECTORY_USED};
        directory.insert(directory.end(), BUCOM.BUDIR.begin(), BUCOM.BUDIR.begin() + SEGMENT_WORDS - 1);
        EXPECT_EQ(copy_record(2), directory);
        EXPECT_EQ(copy_record(1, 9), (WordVec{8, 2, 14, TAG_BULK, 740, 500, NEXTC, 740, 0}));
    }
}

}  // namespace
}  // namespace vanto::testing
