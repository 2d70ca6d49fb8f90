// BUGET: windows of a time series, plain records, the kinds by record code,
// and the ways a read ends the run.  Each test builds its bulk file in a fresh
// temporary directory through the record file layer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/bucom.hpp"
#include "store/bulk_open.hpp"
#include "store/console_io.hpp"
#include "store/date_block.hpp"
#include "store/line_format.hpp"
#include "store/record_file.hpp"
#include "store/record_read.hpp"
#include "store/run_end.hpp"
#include "store_state.hpp"

namespace vanto {
namespace {

namespace fs = std::filesystem;
using Points = std::vector<std::int32_t>;  // the times of a segment; each value is its time + 1000

// Filler that differs from every time, value and header word these tests build, so a word that
// still holds it is one BUGET did not write.
constexpr std::int32_t UNTOUCHED = 0x5A5A5A5A;
// An upper bound later than any time stored here; with IT1 = 0 it asks for the whole series.
constexpr std::int32_t WHOLE = 99999999;

// One directory entry. The name and ibr together are the key, and iad is the record number where
// the record's first segment lies; a test may point it at a segment that does not exist, as GONE
// does.
struct Entry {
    const char* name;
    std::int32_t ibr;
    std::int32_t iad;
};
// One record of the bulk file by number. The words may be fewer than a full record holds, since
// the record file layer pads the rest with zeros.
struct Segment {
    std::int32_t number;
    std::vector<std::int32_t> words;
};

// Deriving the value from the time lets a test check both halves of a point while listing the
// times alone.
std::int32_t value_of(std::int32_t time) { return time + 1000; }

// A series segment with these times, linked to `link`.
Segment series(std::int32_t number, std::int32_t link, const Points& times) {
    // Word 0 counts the words in use, itself and the link included: two points give 2 + 2 * 2 = 6,
    // an empty segment 2.
    Segment s{number, {static_cast<std::int32_t>(2 + 2 * times.size()), link}};
    for (std::int32_t t : times) {
        s.words.push_back(t);
        s.words.push_back(value_of(t));
    }
    return s;
}

// A chain of series segments from 14 on, each linked to the next.
std::vector<Segment> chain(const std::vector<Points>& segments) {
    std::vector<Segment> out;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::int32_t number = FIRST_DATA_SEGMENT + static_cast<std::int32_t>(i);
        // Only the last segment gets link 0, which ends the chain. Three segments become 14 -> 15,
        // 15 -> 16 and 16 -> 0.
        out.push_back(series(number, i + 1 < segments.size() ? number + 1 : 0, segments[i]));
    }
    return out;
}

// A plain record of L words from `first`: data word i is 1000 + i; the rest of
// its last segment holds -(word index) as leftovers.
std::vector<Segment> plain(std::int32_t first, std::int32_t L, std::int32_t code_word) {
    // Room for whole segments, so that the last one is full and its leftovers reach the file
    // instead of zero padding.
    std::vector<std::int32_t> run(static_cast<std::size_t>(plain_segments(L) * SEGMENT_WORDS));
    // The leftovers go in first and the length, code word and data then overwrite the front. With
    // L = 3 words 0 to 4 are 3, the code word, 1001, 1002, 1003, and word 5 stays -6.
    for (std::size_t i = 0; i < run.size(); ++i) run[i] = -static_cast<std::int32_t>(i + 1);
    run[0] = L;
    run[1] = code_word;
    for (std::int32_t i = 1; i <= L; ++i) run[static_cast<std::size_t>(i + 1)] = 1000 + i;
    std::vector<Segment> out;
    // The run is cut into consecutive record numbers. Only the first segment carries the two
    // leading words; the later ones are data from their first word on.
    for (std::size_t s = 0; s * SEGMENT_WORDS < run.size(); ++s)
        out.push_back({first + static_cast<std::int32_t>(s),
                       {run.begin() + static_cast<std::ptrdiff_t>(s * SEGMENT_WORDS),
                        run.begin() + static_cast<std::ptrdiff_t>((s + 1) * SEGMENT_WORDS)}});
    return out;
}

class RecordRead : public testing::WorkDirectory {
protected:
    // BULK with these entries (in key order, for BUFIND) and segments, opened
    // with BUOPNU.
    void make_bulk(const std::vector<Entry>& entries, const std::vector<Segment>& segments) {
        recfile::open(BULK_UNIT);
        std::int32_t next = FIRST_DATA_SEGMENT;
        // The header's next free segment is one past the highest number in use, whatever order the
        // segments come in, and 14 for a file without any.
        for (const Segment& s : segments) next = std::max(next, s.number + 1);
        const std::vector<std::int32_t> header{HEADER_LENGTH, DIRECTORY_RECORD, FIRST_DATA_SEGMENT, TAG_BULK,
                                               SEGMENT_WORDS, 500,              next,               DIRECTORY_WORDS};
        recfile::write(BULK_UNIT, HEADER_RECORD, header);
        // The whole directory is this one record, so the entries must fit in it after word 0;
        // nothing here checks that or sorts them.
        std::vector<std::int32_t> dir(SEGMENT_WORDS, EMPTY_DIRECTORY_FILL);
        // Word 0 is the count of directory words in use, itself included: one entry gives 4 * 1 +
        // 1 = 5, the DIRECTORY_USED that a later test expects.
        dir[0] = static_cast<std::int32_t>(ENTRY_WORDS * entries.size() + 1);
        std::size_t k = 1;
        for (const Entry& e : entries) {
            const Name nm = name_of(e.name);
            for (std::int32_t w : {nm.first, nm.second, e.ibr, e.iad}) dir[k++] = w;
        }
        recfile::write(BULK_UNIT, DIRECTORY_RECORD, dir);
        for (const Segment& s : segments) recfile::write(BULK_UNIT, s.number, s.words);
        BUOPNU();
    }

    // The status with which the call ends the run, or -1 when it returns.
    template <class F>
    int run_status(F call) {
        // Any exception other than RunEnded passes through and fails the test, and -1 is no status
        // that a test here expects.
        try {
            call();
        } catch (const RunEnded& e) {
            return e.status;
        }
        return -1;
    }
};

std::vector<std::int32_t> fresh_array(std::size_t n = 2000) { return std::vector<std::int32_t>(n, UNTOUCHED); }

// The points of a time-series array of stride S, as times.
Points times_in(const std::vector<std::int32_t>& a, int S) {
    Points out;
    // Positions count from 1, as the length in a[0] does, and a point is taken only if all its S
    // words lie within that length. For a[0] = 11 and S = 2 the points start at 8 and 10; for a[0]
    // = 7 there are none.
    for (std::int32_t i = TS_FIRST_POINT; i + S - 1 <= a[0]; i += S) out.push_back(a[static_cast<std::size_t>(i - 1)]);
    return out;
}

struct WindowCase {
    const char* why;
    std::vector<Points> chain;
    std::int32_t it1, it2;
    Points expect;
};

TEST_F(RecordRead, WindowsOfASeries) {
    const std::vector<Points> one{{10, 20, 30, 40}};
    const std::vector<Points> split{{10, 20}, {30, 40}};
    // The start segment is the first whose last time is not before IT1. Reading begins there with
    // the last point at or before IT1, or with its first point, and ends with the first point at
    // or after IT2. So 21 to 25 over 10, 20, 30, 40 gives 20 and 30. Split after 20, the start
    // segment is the one with 30 and 40: the 20 before it is not fetched, and IT2 = 25 lies before
    // its first time, so the result is empty. An IT2 before IT1 follows the same rule.
    const WindowCase cases[] = {
        {"exact bounds", one, 20, 30, {20, 30}},
        {"point before IT1 and first at IT2", one, 21, 25, {20, 30}},
        {"from 0", one, 0, 15, {10, 20}},
        {"segment ends before IT1", one, 41, 50, {}},
        {"whole series", one, 0, WHOLE, {10, 20, 30, 40}},
        {"single point at IT1 = IT2", one, 10, 10, {10}},
        {"IT2 before IT1, two points", one, 25, 22, {20, 30}},
        {"IT2 before IT1, one point", one, 35, 15, {30}},
        {"IT2 before the first time", one, 25, 5, {}},
        {"split: IT2 before the start segment's first time", split, 21, 25, {}},
        {"split: start segment is the second", split, 21, 30, {30}},
        {"split: point before IT1 and next segment's first", split, 15, 25, {10, 20, 30}},
        {"split: window crosses into the next segment", split, 20, 35, {20, 30, 40}},
        {"split: whole series", split, 0, WHOLE, {10, 20, 30, 40}},
        {"split: every segment ends before IT1", split, 41, 50, {}},
        {"empty segments passed over", {{}, {10, 20}, {}, {30, 40}}, 0, WHOLE, {10, 20, 30, 40}},
        {"only empty segments", {{}, {}}, 0, WHOLE, {}},
        {"three segments", {{10, 20}, {30, 40}, {50, 60}}, 15, 45, {10, 20, 30, 40, 50}},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.why);
        make_bulk({{"SERIES", 3, FIRST_DATA_SEGMENT}}, chain(c.chain));
        // A fixed time that can be recognised in word 3 of the result, which BUGET fills from
        // ITNOW.
        TMCOM.ITNOW = 123456;
        std::vector<std::int32_t> a = fresh_array();
        BUGET(name_of("SERIES"), 3, c.it1, c.it2, name_of("VIEWNAME"), 101, 9, a);
        const std::int32_t L = a[0];
        // Seven header words and two words a point; an empty window still has its header and gives
        // 7.
        ASSERT_EQ(L, 7 + 2 * static_cast<std::int32_t>(c.expect.size()));
        const Name vnm = name_of("VIEWNAME");
        EXPECT_EQ((std::vector<std::int32_t>(a.begin() + 1, a.begin() + 7)),
                  (std::vector<std::int32_t>{0, 123456, 0, vnm.first, vnm.second, 101}));
        EXPECT_EQ(times_in(a, 2), c.expect);
        for (std::size_t p = 0; p < c.expect.size(); ++p) EXPECT_EQ(a[8 + 2 * p], value_of(c.expect[p]));
        // L counts from 1 and the index from 0, so this is the first word after the record.
        EXPECT_EQ(a[static_cast<std::size_t>(L)], UNTOUCHED);
        // The next case builds its file from nothing, with no records left over from this one.
        recfile::close_all_quietly();
        fs::remove("BULK");
    }
}

struct CodeCase {
    std::int32_t code;
    int stride;
    std::int32_t itype;
};

TEST_F(RecordRead, SeriesCodesSetStrideAndType) {
    // Codes 100 and 108 give points of three words, the others points of two. The type word is the
    // code itself for those from 100 up, and the last digit for the rest: 29 gives 9, 64 gives 4.
    const CodeCase cases[] = {{100, 3, 100}, {108, 3, 108}, {101, 2, 101}, {102, 2, 102},
                              {20, 2, 0},    {29, 2, 9},    {64, 2, 4},    {69, 2, 9}};
    make_bulk({{"S", 0, 14}}, chain({{10, 20}}));
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<std::int32_t> a = fresh_array();
        BUGET(name_of("S"), 0, 0, WHOLE, name_of("S"), c.code, 77, a);
        ASSERT_EQ(a[0], 7 + 2 * c.stride);
        EXPECT_EQ(a[6], c.itype);
        std::vector<std::int32_t> points(a.begin() + 7, a.begin() + 7 + 2 * c.stride);
        // The third word of each point is the argument after the code, 77 here; with stride 2 it
        // appears nowhere.
        if (c.stride == 3)
            EXPECT_EQ(points, (std::vector<std::int32_t>{10, 1010, 77, 20, 1020, 77}));
        else
            EXPECT_EQ(points, (std::vector<std::int32_t>{10, 1010, 20, 1020}));
    }
}

TEST_F(RecordRead, PlainRecordsOfEveryLength) {
    // The lengths lie on the segment borders. The first segment holds 738 data words and each
    // later one 740, so 738 and 1478 fill one and two segments exactly, and 739 and 1479 need one
    // word of the next.
    for (std::int32_t L : {5, 738, 739, 1478, 1479}) {
        SCOPED_TRACE(L);
        make_bulk({{"P", 1, 14}}, plain(14, L, -7));
        std::vector<std::int32_t> a = fresh_array(3000);
        BUGET(name_of("P"), 1, 0, 0, name_of("P"), 7, 0, a);
        // The first segment is copied whole even when the record is shorter, so an array for a
        // plain record needs at least 738 words.
        const std::int32_t filled = std::max(L, PLAIN_DATA_IN_FIRST);
        for (std::int32_t i = 1; i <= filled; ++i) {
            // Past L the first segment's leftovers come along: word i + 2 holds -(i + 2).
            const std::int32_t want = i <= L ? 1000 + i : -(i + 2);
            ASSERT_EQ(a[static_cast<std::size_t>(i - 1)], want) << "word " << i;
        }
        // Later segments are copied only up to L: for 739 one word comes from the second segment
        // and none of its leftovers.
        EXPECT_EQ(a[static_cast<std::size_t>(filled)], UNTOUCHED);
        recfile::close_all_quietly();
        fs::remove("BULK");
    }
}

TEST_F(RecordRead, SeriesReadWithAPlainCodeGivesItsFirstSegment) {
    // A full first segment claims 740 words: its last two come from the next one.
    std::vector<std::int32_t> full_times;
    for (std::int32_t t = 1; t <= PAIRS_PER_SEGMENT; ++t) full_times.push_back(t);
    make_bulk({{"T", 0, 14}, {"U", 0, 16}}, {series(14, 15, full_times), series(15, 0, {500}), series(16, 0, {7, 8})});
    // Code 103 reads as plain although 101 and 102 are series codes.
    for (std::int32_t code : {0, 103}) {
        SCOPED_TRACE(code);
        std::vector<std::int32_t> a = fresh_array();
        BUGET(name_of("U"), 0, 0, WHOLE, name_of("U"), code, 0, a);
        // The two leading words are dropped, so the array starts with the first time. Segment 16
        // uses 6 words, and the fifth data word is already zero padding.
        EXPECT_EQ((std::vector<std::int32_t>(a.begin(), a.begin() + 5)),
                  (std::vector<std::int32_t>{7, 1007, 8, 1008, 0}));
        EXPECT_EQ(a[PLAIN_DATA_IN_FIRST], UNTOUCHED);

        a = fresh_array();
        BUGET(name_of("T"), 0, 0, WHOLE, name_of("T"), code, 0, a);
        EXPECT_EQ(a[0], 1);
        EXPECT_EQ(a[737], value_of(PAIRS_PER_SEGMENT));
        EXPECT_EQ(a[738], 4);   // LAST-WORD of segment 15
        EXPECT_EQ(a[739], 0);   // its CHAIN-LINK
        EXPECT_EQ(a[740], UNTOUCHED);
    }
}

TEST_F(RecordRead, AbsentKeyWritesOnlyWordOne) {
    make_bulk({{"A", 1, 14}}, chain({{10}}));
    // One series code and one plain code: both kinds of read report a missing key by a 0 in word
    // one and do not end the run.
    for (std::int32_t code : {101, 0}) {
        std::vector<std::int32_t> a = fresh_array(10);
        BUGET(name_of("A"), 2, 0, WHOLE, name_of("A"), code, 0, a);
        EXPECT_EQ(a[0], 0);
        EXPECT_TRUE(std::all_of(a.begin() + 1, a.end(), [](std::int32_t w) { return w == UNTOUCHED; }));
    }
}

TEST_F(RecordRead, ReloadsTheFileAndKeepsTheOpenState) {
    make_bulk({{"A", 1, 14}}, chain({{10}}));
    BUOPNR();
    // A search of this emptied directory could not find the key, so the length 9 below shows that
    // BUGET read the directory from the file again.
    BUCOM.DIRECTORY_USED = EMPTY_DIRECTORY_USED;  // a stale directory in memory
    BUCOM.NEXT_SEGMENT = 0;
    std::vector<std::int32_t> a = fresh_array();
    BUGET(name_of("A"), 1, 0, WHOLE, name_of("A"), 101, 0, a);
    EXPECT_EQ(a[0], 9);
    EXPECT_EQ(BUCOM.DIRECTORY_USED, 5);
    EXPECT_EQ(BUCOM.NEXT_SEGMENT, 15);
    EXPECT_EQ(BUCOM.BUNWR, 0);
    EXPECT_EQ(BUCOM.BUNIT, BULK_UNIT);
    EXPECT_EQ(BUCOM.BULAST, 1);
    EXPECT_EQ(BUCOM.SEGBUF[2], 10);  // the last segment read
}

TEST_F(RecordRead, NotOpenedStops) {
    const char* message =
        " ***ERROR BULK-FILE ON FT18F001 HAS NOT BEEN OPENED\n"
        " PRIOR TO THIS CALL TO BUGET.\n";
    for (std::int32_t bunwr : {0, -1}) {
        // Two ways of not being open: no unit at all, or a unit whose BUNWR is -1. Either one must
        // stop the read before the array is touched.
        BUCOM.BUNIT = bunwr == 0 ? 0 : BULK_UNIT;
        BUCOM.BUNWR = bunwr;
        std::vector<std::int32_t> a = fresh_array();
        EXPECT_EQ(run_status([&] { BUGET(name_of("A"), 1, 0, WHOLE, name_of("A"), 101, 0, a); }), 10);
        EXPECT_EQ(take_console_output(), message);
        EXPECT_EQ(a[0], UNTOUCHED);
    }
}

TEST_F(RecordRead, PlainRecordReadAsASeriesStops) {
    make_bulk({{"ABC", 5, 14}}, plain(14, 3, -7));
    std::vector<std::int32_t> a = fresh_array();
    EXPECT_EQ(run_status([&] { BUGET(name_of("ABC"), 5, 0, WHOLE, name_of("VNAME"), 101, 1, a); }), 10);
    EXPECT_EQ(take_console_output(),
              " BULK-FILE RECORD IS NOT A TIME-SERIES, AS REQUESTED\n"
              " BY BUGET COMMAND. BULK              VANTO\n"
              "                  ABC              5 VNAME    101   1\n"
              " 2ND WORD OF BULK RECORD IS         -7\n");
}

TEST_F(RecordRead, PlainSegmentMetWhileSeekingTheStartStops) {
    std::vector<Segment> segs = chain({{}});
    // chain() ends its last segment with link 0; this one has to lead on to the plain segment at
    // 15. Being empty, segment 14 cannot be the start, so the search follows the link.
    segs[0].words[1] = 15;
    for (Segment& s : plain(15, 3, -200)) segs.push_back(s);
    make_bulk({{"S", 0, 14}}, segs);
    std::vector<std::int32_t> a = fresh_array();
    EXPECT_EQ(run_status([&] { BUGET(name_of("S"), 0, 0, WHOLE, name_of("S"), 22, 0, a); }), 10);
    EXPECT_NE(take_console_output().find(" 2ND WORD OF BULK RECORD IS       -200\n"), std::string::npos);
}

struct BrokenChainCase {
    const char* why;
    std::vector<Segment> segments;
    int status;
};

TEST_F(RecordRead, BrokenChainsEndTheRun) {
    // The loops are stopped by counting links, with status 10. A bad link that is followed after
    // the start segment is read as a record number, so both 99 and -3 end as I/O errors, unlike
    // the negative second word met while the start is still being sought.
    const BrokenChainCase cases[] = {
        {"loop through points", {series(14, 15, {10, 20}), series(15, 14, {30, 40})}, 10},
        {"loop of empty segments", {series(14, 14, {})}, 10},
        {"link past the end of the file", {series(14, 99, {10})}, IO_ERROR_STATUS},
        {"negative link in a later segment", {series(14, 15, {10}), series(15, -3, {20})}, IO_ERROR_STATUS},
    };
    for (const BrokenChainCase& c : cases) {
        SCOPED_TRACE(c.why);
        make_bulk({{"S", 0, 14}}, c.segments);
        // Taken before the call because the stop closes the file. The message quotes this count,
        // the limit on links: a chain without a loop cannot have more segments than the file has
        // records.
        const std::int64_t records = recfile::record_count(BULK_UNIT);
        std::vector<std::int32_t> a = fresh_array();
        EXPECT_EQ(run_status([&] { BUGET(name_of("S"), 0, 0, WHOLE, name_of("S"), 101, 0, a); }), c.status);
        const std::string out = take_console_output();
        if (c.status == 10) {
            EXPECT_EQ(out, " ***ERROR BULK-FILE ON FT18F001 TIME-SERIES CHAIN DOES NOT END;\n"
                           " BULK S                 0 LINKS MORE THAN" + I(11, records) + " SEGMENTS.\n");
        }
        // This relies on BUGET having put a length in word one before each of these stops; with
        // the filler still there the index would lie far outside the array.
        EXPECT_EQ(a[static_cast<std::size_t>(a[0])], UNTOUCHED);
        recfile::close_all_quietly();
        fs::remove("BULK");
    }
}

TEST_F(RecordRead, MissingSegmentsEndTheRun) {
    // The first segment beyond the file, a plain record whose rest is not there.
    std::vector<Segment> cut = plain(15, 739, -1);
    // 739 data words need segments 15 and 16. Without 16 the file ends at 15, while the length
    // still claims one word more.
    cut.pop_back();
    make_bulk({{"CUT", 0, 15}, {"GONE", 0, 99}}, cut);
    std::vector<std::int32_t> a = fresh_array();
    EXPECT_EQ(run_status([&] { BUGET(name_of("GONE"), 0, 0, 0, name_of("GONE"), 1, 0, a); }), IO_ERROR_STATUS);
    BUOPNU();  // the stop closed the file
    EXPECT_EQ(run_status([&] { BUGET(name_of("CUT"), 0, 0, 0, name_of("CUT"), 1, 0, a); }), IO_ERROR_STATUS);
    // Neither read wrote to the array: the first segment of CUT exists, yet its words are not
    // handed over before the missing one is noticed.
    EXPECT_EQ(a[0], UNTOUCHED);
}

TEST_F(RecordRead, ARecordLargerThanTheArrayStopsBeforeWritingPastIt) {
    // Entries stand in key order P, Q, S, while the segments are S at 14, P at 15 and Q at 16 and
    // 17.
    make_bulk({{"P", 0, 15}, {"Q", 0, 16}, {"S", 0, 14}},
              [] {
                  std::vector<Segment> s = chain({{10, 20, 30, 40, 50}});
                  for (Segment& p : plain(15, 3, -7)) s.push_back(p);
                  for (Segment& p : plain(16, 800, -7)) s.push_back(p);
                  return s;
              }());
    struct Case {
        const char* key;
        std::int32_t code;
        std::int64_t room;
    };
    // S needs 7 + 2 * 5 = 17 words and gets 10. P has only 3 data words but its whole first
    // segment of 738 is copied, so 100 are too few. Q fits its first segment exactly and fails on
    // the other 62 of its 800 words.
    for (const Case& c : {Case{"S", 101, 10}, Case{"P", 0, 100}, Case{"Q", 0, 738}}) {
        SCOPED_TRACE(c.key);
        BUOPNU();  // each stop closes the file
        std::vector<std::int32_t> a = fresh_array();
        EXPECT_EQ(run_status([&] { BUGET(name_of(c.key), 0, 0, WHOLE, name_of(c.key), c.code, 0,
                                        WordSpan(a.data(), c.room)); }),
                  10);
        // The span covers only the front of the array, so the words behind it show any write past
        // its end.
        EXPECT_TRUE(std::all_of(a.begin() + c.room, a.end(), [](std::int32_t w) { return w == UNTOUCHED; }));
        EXPECT_NE(take_console_output().find("DOES NOT FIT THE ARRAY OF BUGET"), std::string::npos);
    }
}

// The growing form: an array that takes room as it is asked for, and the
// largest request made of it.
std::vector<std::int32_t> grown;
std::int64_t largest_request = 0;
// Growing may move the storage, so a span returned earlier must not be used after a larger
// request. The array never shrinks, and the span covers all of it, which can be more than was
// asked for.
WordSpan grow(std::int64_t words) {
    largest_request = std::max(largest_request, words);
    if (words > static_cast<std::int64_t>(grown.size())) grown.resize(static_cast<std::size_t>(words));
    return grown;
}

TEST_F(RecordRead, GrowingArrayTakesRecordsLargerThanTheConsoleBuffer) {
    std::vector<Points> segments(70);
    std::int32_t t = 0;
    // The times run on across the segments, as a chain needs them in rising order: 70 segments of
    // 369 points end at 25830.
    for (Points& s : segments)
        for (std::int32_t p = 0; p < PAIRS_PER_SEGMENT; ++p) s.push_back(++t);
    std::vector<Segment> segs = chain(segments);  // 14 .. 83
    for (Segment& p : plain(84, 60000, -7)) segs.push_back(p);
    make_bulk({{"BIG", 0, 14}, {"LONG", 0, 84}}, segs);

    grown.assign(RECBUF_WORDS, UNTOUCHED);
    BUGET(name_of("BIG"), 0, 0, WHOLE, name_of("BIG"), 101, 0, grow);
    ASSERT_EQ(grown[0], 7 + 2 * t);
    // Guards the test itself: 7 + 2 * 25830 = 51667 words must stay above the console buffer's
    // size, or nothing would have to grow.
    EXPECT_GT(grown[0], RECBUF_WORDS);
    EXPECT_EQ(grown[static_cast<std::size_t>(grown[0] - 2)], t);
    EXPECT_EQ(grown[static_cast<std::size_t>(grown[0] - 1)], value_of(t));

    // The array keeps its size from the read before, and 60000 words are more than the 51667 that
    // read needed, so this plain record makes it grow again.
    BUGET(name_of("LONG"), 0, 0, WHOLE, name_of("LONG"), 7, 0, grow);
    EXPECT_EQ(grown[0], 1001);
    EXPECT_EQ(grown[59999], 61000);
}

TEST_F(RecordRead, LengthsBeyondTheFileEndBeforeAnyRoomIsAsked) {
    std::vector<Segment> segs = plain(14, 3, -7);
    // The length word claims far more data than the file's single data segment can hold.
    segs[0].words[0] = INT_MAX;
    make_bulk({{"HUGE", 0, 14}}, segs);
    grown.assign(10, UNTOUCHED);
    largest_request = 0;
    EXPECT_EQ(run_status([&] { BUGET(name_of("HUGE"), 0, 0, 0, name_of("HUGE"), 7, 0, grow); }), IO_ERROR_STATUS);
    // The length is held against the file before grow is called even once, so a damaged length
    // cannot cause a huge allocation.
    EXPECT_EQ(largest_request, 0);
    EXPECT_EQ(grown.size(), 10u);
}

}  // namespace
}  // namespace vanto
