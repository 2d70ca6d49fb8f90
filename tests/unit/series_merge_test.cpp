// BUSTOR for time series: the merge of new points with the stored chain into
// a fresh chain, the reversal, the capacity on every segment appended, the
// trace line, and stored chains that are no sound series.  Old points carry
// the value old_value(t), new ones new_value(t).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "store/bucom.hpp"
#include "store/packed_time.hpp"
#include "store/record_store.hpp"
#include "tests/unit/store_file_fixture.hpp"

namespace vanto {
namespace {

using testing::add_chain;
using testing::bulk;
using testing::BulkImage;
using testing::Entry;
using testing::new_value;
using testing::old_value;
using testing::series_array;
using testing::Times;
using testing::times_from;
using testing::WordVec;

constexpr std::int32_t OLD_AT = 14;  // the stored chain's first segment
// Segments 14 to 19 lie below NEXT-SEGMENT, so an old chain here may have up to six segments. The
// gap also tells copies apart: a segment numbered 20 or more was appended by the store.
constexpr std::int32_t NEW_AT = 20;  // NEXT-SEGMENT of the fixtures with a chain

// The helpers read BULK back from disk after a flush, so the tests judge what the file holds and
// not what the store keeps in memory. A test opens an image, calls store once and then compares
// the chain, the header and the console text.
class SeriesMerge : public testing::StoreFile {
protected:
    // A file holding the series S 1 in a chain from OLD_AT, NEXT-SEGMENT NEW_AT.
    static BulkImage with_series(const std::vector<Times>& old, std::int32_t capacity = 500) {
        BulkImage image = bulk({.capacity = capacity, .next = NEW_AT}, {{"S", 1, OLD_AT}});
        add_chain(image, OLD_AT, old);
        return image;
    }
    // Index 6 is the seventh header word, the place where header_words puts `next`; the capacity
    // stands just before it.
    static std::int32_t next_segment() { return record(HEADER_RECORD)[6]; }
    // Reads the first directory entry, so it suits files with a single key; at(0) throws when the
    // directory is empty.
    static std::int32_t series_iad() { return entries().at(0).iad; }

    // The new chain's segments must be NEW_AT, NEW_AT + 1, ... in order; its
    // times are returned, and every value belongs to its time: new_value for a
    // time the caller gave, old_value otherwise.
    static std::vector<Times> new_chain(const Times& given) {
        // Starts from the address in the directory and not from NEW_AT, so an entry still pointing
        // at the old chain fails the segment check below.
        const Chain c = chain(series_iad());
        for (std::size_t i = 0; i < c.segments.size(); ++i) {
            EXPECT_EQ(c.segments[i], NEW_AT + static_cast<std::int32_t>(i));
            for (std::size_t j = 0; j < c.times[i].size(); ++j) {
                const std::int32_t t = c.times[i][j];
                // A time found both in the old chain and in `given` must carry the new value,
                // which catches an old point left in place of its replacement. After a reversal
                // `given` still lists the dropped times, so a case must not expect an old point at
                // one of them.
                const bool is_new = std::find(given.begin(), given.end(), t) != given.end();
                EXPECT_EQ(c.values[i][j], is_new ? new_value(t) : old_value(t)) << "time " << t;
            }
        }
        return c.times;
    }
};

TEST_F(SeriesMerge, NewKeyHoldsTheNewPointsAlone369ToASegment) {
    struct Case {
        std::int32_t code, points;
        std::vector<std::int32_t> last_words;
    };
    // LAST-WORD is 2 + 2 * n for n stored points, and a full segment holds 369: 2 + 2 * 369 = 740.
    // So 370 points give 740 and 2 + 2 * 1 = 4, and 739 points give two full segments and one of a
    // single point.
    const Case cases[] = {
        {101, 1, {4}},
        {101, 369, {740}},
        {101, 370, {740, 4}},
        {100, 3, {8}},  // 3-word points: the third word is not stored
        {24, 739, {740, 740, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        open_bulk(bulk({}));
        const Times t = times_from(1000, 10, c.points);
        // -1 means that BUSTOR returned; an error stop would give its exit status instead.
        ASSERT_EQ(store("S", 1, c.code, series_array(c.code, t)), -1);
        const Chain ch = chain(series_iad());
        // Must stop the test on a mismatch, because the loop indexes last_words by segment.
        ASSERT_EQ(ch.segments.size(), c.last_words.size());
        Times all;
        for (std::size_t i = 0; i < ch.segments.size(); ++i) {
            const WordVec w = record(ch.segments[i], 2);
            EXPECT_EQ(ch.segments[i], 14 + static_cast<std::int32_t>(i));
            EXPECT_EQ(w[0], c.last_words[i]);
            // Each segment links to the next number, and the last one holds 0, which ends the
            // chain.
            EXPECT_EQ(w[1], i + 1 < ch.segments.size() ? ch.segments[i] + 1 : 0);
            all.insert(all.end(), ch.times[i].begin(), ch.times[i].end());
            for (std::size_t j = 0; j < ch.times[i].size(); ++j) EXPECT_EQ(ch.values[i][j], new_value(ch.times[i][j]));
        }
        EXPECT_EQ(all, t);
        EXPECT_EQ(next_segment(), 14 + static_cast<std::int32_t>(c.last_words.size()));
        // The same 2 is expected whether one, two or three segments were appended, so this is no
        // count of segments.
        EXPECT_EQ(BUCOM.BUNWR, 2);
    }
}

TEST_F(SeriesMerge, NewPointsReplaceTheOldOnesFromTheFirstToTheLastNewTime) {
    struct Case {
        const char* why;
        std::vector<Times> old;
        Times given;
        std::vector<Times> expected;
    };
    // F is the first new time and Z the last. Old points below F and above Z stay, and those from
    // F to Z go, even where no new point has their time. With old 10 20 30 40 and new 20 35, both
    // 20 and 30 go, leaving 10 before and 40 after. The parts are not packed together: a cut
    // segment stays short, and the new points get segments of their own.
    const Case cases[] = {
        {"overlap inside one segment", {{10, 20, 30, 40}}, {20, 35}, {{10}, {20, 35}, {40}}},
        {"equal times at both ends", {{10, 20, 30, 40}}, {20, 30}, {{10}, {20, 30}, {40}}},
        {"every old time below F", {{10, 20}, {30}}, {50, 60}, {{10, 20}, {30}, {50, 60}}},
        {"every old time above Z", {{50, 60}, {70}}, {10, 20}, {{10, 20}, {50, 60}, {70}}},
        {"the new points cover the old", {{20, 30}, {40}}, {10, 50}, {{10, 50}}},
        {"covering with equal ends", {{20, 30}, {40}}, {20, 40}, {{20, 40}}},
        {"a span across segments", {{10, 20}, {30, 40}, {50, 60}}, {25, 45}, {{10, 20}, {25, 45}, {50, 60}}},
        {"cut on both sides", {{10, 20, 30, 40, 50}}, {25, 35}, {{10, 20}, {25, 35}, {40, 50}}},
        {"F ends a segment", {{10, 20}, {30, 40}}, {20, 25}, {{10}, {20, 25}, {30, 40}}},
        {"a segment without a point is passed over", {{10}, {}, {30}}, {20}, {{10}, {20}, {30}}},
        {"one new point on an old one", {{10, 20, 30}}, {20}, {{10}, {20}, {30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        open_bulk(with_series(c.old));
        const auto old_segments = record(OLD_AT, 20);
        ASSERT_EQ(store("S", 1, 101, series_array(101, c.given)), -1);
        EXPECT_EQ(console(), "");
        EXPECT_EQ(new_chain(c.given), c.expected);
        // The entry moves to the new chain even when its first segment is just a copy of the old
        // one.
        EXPECT_EQ(series_iad(), NEW_AT);
        EXPECT_EQ(next_segment(), NEW_AT + static_cast<std::int32_t>(c.expected.size()));
        EXPECT_EQ(record(OLD_AT, 20), old_segments) << "the old chain is never written";
    }
}

TEST_F(SeriesMerge, FullSegmentsOfAnOldChainAreKeptAndTrimmed) {
    // Two full old segments; the new points fall inside the second, which is
    // cut before them and trimmed after them.
    open_bulk(with_series({times_from(100, 10, 369), times_from(3790, 10, 369)}));
    const Times given = times_from(3800, 5, 3);  // replaces the old 3800 and 3810
    ASSERT_EQ(store("S", 1, 101, series_array(101, given)), -1);
    const std::vector<Times> got = new_chain(given);
    // The indexes below need four segments: the full first one, the head of the second, the new
    // points and the tail of the second.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], times_from(100, 10, 369));
    EXPECT_EQ(got[1], Times{3790});
    EXPECT_EQ(got[2], given);
    // The second old segment runs from 3790 to 7470. Its 3790 went into the head and 3800 and 3810
    // were replaced, so 369 - 3 = 366 points are left.
    EXPECT_EQ(got[3], times_from(3820, 10, 366));
    EXPECT_EQ(record(NEW_AT + 3, 1)[0], 2 + 2 * 366);
}

TEST_F(SeriesMerge, ReversalDropsThePointAndAllAfterIt) {
    open_bulk(bulk({}));
    // An equal time already counts as a reversal, so the second 20 is dropped, and 30 with it
    // although it is later than the last stored time. The store still returns normally.
    ASSERT_EQ(store("ABCD", 5, 101, series_array(101, {10, 20, 20, 30})), -1);
    UnpackedTime t;
    TMUNPK(20, t);
    // The fields take 4 + 3 + 2 + 2 + 2 = 13 columns. The date appears twice in the line because
    // the last stored time and the refused one are both 20.
    const std::string date = I(4, t[0]) + I(3, t[1]) + I(2, t[2]) + I(2, t[3]) + I(2, t[4]);
    EXPECT_EQ(console(),
              " ZBSTORE RECORD TRUNCATED BECAUSE OF DATE REVERSE.\n"
              " BULK-NAME BULK-CODE  DATES REVERSED\n"
              " ABCD              5" +
                  date + date + "\n");
    EXPECT_EQ(chain(series_iad()).times, (std::vector<Times>{{10, 20}}));
}

TEST_F(SeriesMerge, ReversalLineIs46Columns) {
    std::int32_t t1, t2;
    TMPACK(120, 15, 3, 85, t1);
    TMPACK(115, 15, 3, 85, t2);
    open_bulk(bulk({}));
    ASSERT_EQ(store("ABCD", 5, 101, series_array(101, {t1, t2})), -1);
    // The last stored time comes first, then the one that fell behind it. The width is 1 + 8 for
    // the name, 11 for the code and 2 * 13 for the dates, 46 in all.
    const std::string line = " ABCD" + std::string(4 + 10, ' ') + "5" + " 120 15 385 6" + " 115 15 385 6";
    EXPECT_EQ(line.size(), 46u);
    EXPECT_EQ(console(),
              " ZBSTORE RECORD TRUNCATED BECAUSE OF DATE REVERSE.\n"
              " BULK-NAME BULK-CODE  DATES REVERSED\n" +
                  line + "\n");
}

TEST_F(SeriesMerge, ReversalOnThe370thPointAfterAFullSegment) {
    open_bulk(bulk({}));
    Times t = times_from(1000, 10, 369);
    // Repeats the 369th time, so the reversal shows up just when the first segment is full.
    t.push_back(t.back());
    ASSERT_EQ(store("S", 1, 101, series_array(101, t)), -1);
    EXPECT_NE(console().find("DATE REVERSE"), std::string::npos);
    const Chain ch = chain(series_iad());
    ASSERT_EQ(ch.segments, (std::vector<std::int32_t>{14}));
    // The link must be 0: the dropped point was the only one for a second segment, so none is
    // appended and NEXT-SEGMENT moves by one.
    EXPECT_EQ(record(14, 2), (WordVec{740, 0}));
    EXPECT_EQ(ch.times[0], times_from(1000, 10, 369));
    EXPECT_EQ(next_segment(), 15);
}

TEST_F(SeriesMerge, AfterAReversalTheOldPointsAfterTheLastStoredTimeStay) {
    struct Case {
        const char* why;
        Times given;
        std::vector<Times> expected;
    };
    // Old points resume after the greater of the last stored time and the caller's last time. In
    // the first case these are 45 and 90, so old 50 to 90 go as well and 100 is the first to stay.
    // In the second they are 60 and 50, so the old points resume at 70; in the third 40 and 5, so
    // at 50.
    const Case cases[] = {
        {"the caller's last time above the last stored", {35, 45, 40, 90}, {{10, 20, 30}, {35, 45}, {100}}},
        {"the caller's last time below the last stored", {35, 60, 50}, {{10, 20, 30}, {35, 60}, {70, 80, 90, 100}}},
        {"the caller's last time below F", {35, 40, 5}, {{10, 20, 30}, {35, 40}, {50, 60, 70, 80, 90, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        open_bulk(with_series({times_from(10, 10, 10)}));
        ASSERT_EQ(store("S", 1, 101, series_array(101, c.given)), -1);
        EXPECT_NE(console().find("DATE REVERSE"), std::string::npos);
        EXPECT_EQ(new_chain(c.given), c.expected);
    }
}

TEST_F(SeriesMerge, CapacityIsTestedOnEverySegmentAppended) {
    // Old (10, 20) (40, 50) and new 30: three appends, one in each phase.
    struct Case {
        std::int32_t capacity;
        bool stored;
    };
    // The appends go to segments 20, 21 and 22, and NEXT-SEGMENT may reach the capacity but not
    // pass it. Capacity 20 refuses the old points before the new one, 21 the new point, 22 the old
    // points after it, and 23 lets all three through.
    for (const Case c : {Case{NEW_AT, false}, {NEW_AT + 1, false}, {NEW_AT + 2, false}, {NEW_AT + 3, true}}) {
        SCOPED_TRACE(c.capacity);
        open_bulk(with_series({{10, 20}, {40, 50}}, c.capacity));
        const auto before = bulk_bytes();
        const WordVec a = series_array(101, {30});
        const int status = store("S", 1, 101, a);
        if (c.stored) {
            EXPECT_EQ(status, -1);
            EXPECT_EQ(next_segment(), c.capacity);
            EXPECT_EQ(new_chain({30}), (std::vector<Times>{{10, 20}, {30}, {40, 50}}));
            continue;
        }
        EXPECT_EQ(status, 10);
        // The record number is what NEXT-SEGMENT would have become, one above the capacity. The
        // record length is that of the caller's array: 7 header words and one point of 2 words
        // make 9.
        EXPECT_EQ(console(),
                  " *** ERROR - BUSTOR; EXCEEDED BULK-FILE CAPACITY. ATTEMPTING TO WRITE RECORD" +
                      I(6, c.capacity + 1) + "\n ID=S           1, VANTO RECORD CODE= 101, RECORD LENGTH=     9\n");
        // The file keeps the old series: only segments from NEXT-SEGMENT on
        // may have been written.
        const auto after = bulk_bytes();
        // std::equal reads as many bytes from `after` as `before` holds, so a shorter file has to
        // stop the test here.
        ASSERT_GE(after.size(), before.size());
        // The compared bytes include the header and the directory, so NEXT-SEGMENT and the entry
        // must still describe the old series after the refusal.
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    }
}

TEST_F(SeriesMerge, NewKeyWithNextSegmentOneBelowCapacity) {
    open_bulk(bulk({.capacity = 15}));
    ASSERT_EQ(store("S", 1, 101, series_array(101, {10})), -1);
    EXPECT_EQ(next_segment(), 15);

    open_bulk(bulk({.capacity = 15}));
    const auto before = bulk_bytes();
    // 370 points need segments 14 and 15. The first append brings NEXT-SEGMENT to 15, the
    // capacity, and the second is refused.
    EXPECT_EQ(store("S", 1, 101, series_array(101, times_from(10, 10, 370))), 10);
    EXPECT_EQ(console(),
              " *** ERROR - BUSTOR; EXCEEDED BULK-FILE CAPACITY. ATTEMPTING TO WRITE RECORD    16\n"
              " ID=S           1, VANTO RECORD CODE= 101, RECORD LENGTH=   747\n");
    const auto after = bulk_bytes();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    // The link to 15 is already set although segment 15 was refused. Nothing refers to segment 14,
    // as the header and directory are unchanged.
    EXPECT_EQ(record(14, 2), (WordVec{740, 15})) << "the segment appended before the refusal";
}

TEST_F(SeriesMerge, TraceLineNamesTheLastSegment) {
    open_bulk(bulk({}));
    ITRACE = 1;
    // 739 points fill segments 14 and 15 and put one point in 16, so the last segment in the trace
    // differs from the first one in the entry.
    ASSERT_EQ(store("ABCD", 5, 101, series_array(101, times_from(10, 10, 739))), -1);
    const std::string name_and_code = "ABCD" + std::string(4 + 10, ' ') + "5";
    const std::string line = " TRACE BUSTOR UPDATE; IAD,NM,IBR=   16 " + name_and_code;
    EXPECT_EQ(line.size(), 58u);
    EXPECT_EQ(console(), " TRACE BUFIND; NM,IBR,I=" + name_and_code + "    0\n" + line + "\n");
    EXPECT_EQ(entries().at(0).iad, 14) << "the entry names the first segment";
}

TEST_F(SeriesMerge, UnsoundStoredChainStopsBeforeAnythingIsWritten) {
    struct Case {
        const char* why;
        std::vector<std::pair<std::int32_t, WordVec>> segments;  // at OLD_AT, OLD_AT + 1, ...
        // The segment that the message must name: the one with the bad content, or the target of a
        // bad link.
        std::int32_t at;
        std::string reason;
    };
    const auto seg = testing::series_words;
    // A sound LAST-WORD is even and from 2 to 740. The plain record also has an odd first word,
    // yet its second word is reported, so that test comes first. Times stand at words 3, 5, 7 and
    // so on, which puts the falling 20 of 10 30 20 at word 7. Going round the loop to the first
    // segment meets 10 after 20, at word 3.
    const Case cases[] = {
        {"a plain record under the key", {{OLD_AT, {3, -7, 1, 2, 3}}}, OLD_AT,
         " 2ND WORD OF BULK RECORD IS         -7"},
        {"LAST-WORD odd", {{OLD_AT, {5, 0, 10, 11, 12}}}, OLD_AT, " LAST-WORD IS          5"},
        {"LAST-WORD past the segment", {{OLD_AT, {742, 0, 10, 11}}}, OLD_AT, " LAST-WORD IS        742"},
        {"LAST-WORD below 2", {{OLD_AT, {0, 0}}}, OLD_AT, " LAST-WORD IS          0"},
        {"a link past the file", {{OLD_AT, seg(900, {10})}}, 900, " NO SUCH SEGMENT IN USE IN THE FILE."},
        {"a link to a segment not handed out", {{OLD_AT, seg(NEW_AT, {10})}, {NEW_AT, seg(0, {20})}}, NEW_AT,
         " NO SUCH SEGMENT IN USE IN THE FILE."},
        {"a loop through segments without a point", {{OLD_AT, seg(OLD_AT + 1, {})}, {OLD_AT + 1, seg(OLD_AT, {})}},
         OLD_AT + 1, " CHAIN IS LONGER THAN THE FILE."},  // the 20th visit: 19 segments are in use
        {"a loop back to the first segment", {{OLD_AT, seg(OLD_AT + 1, {10})}, {OLD_AT + 1, seg(OLD_AT, {20})}},
         OLD_AT, " TIMES DO NOT INCREASE AT WORD   3"},
        {"times falling inside a segment", {{OLD_AT, seg(0, {10, 30, 20})}}, OLD_AT,
         " TIMES DO NOT INCREASE AT WORD   7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BulkImage image = bulk({.next = NEW_AT}, {{"S", 1, OLD_AT}});
        for (const auto& [n, w] : c.segments) image[n] = w;
        // Extends the file with a zero record up to segment 19, the last one in use by the header,
        // so that the planted flaw is the one met. A case that fills segment 20 needs no such
        // record.
        if (image.rbegin()->first < NEW_AT - 1) image[NEW_AT - 1] = {};
        open_bulk(image);
        const auto before = bulk_bytes();
        EXPECT_EQ(store("S", 1, 101, series_array(101, {15})), 10);
        EXPECT_EQ(console(),
                  " *** ERROR - BUSTOR; STORED RECORD IS NOT A SOUND TIME-SERIES.\n"
                  " ID=S           1, VANTO RECORD CODE= 101, SEGMENT" +
                      I(11, c.at) + "\n" + c.reason + "\n");
        // The whole file must match, its size included, which is stricter than after a capacity
        // stop. With new time 15, the old 10 belongs before it and would be appended first, so the
        // chain has to be checked to its end before any append.
        EXPECT_EQ(bulk_bytes(), before);
    }
}

// Here the flaw is in the directory entry itself, so the stop must come before a segment is read,
// and the message names the address as it stands.
TEST_F(SeriesMerge, NegativeDirectoryAddressIsUnsound) {
    BulkImage image = bulk({.next = NEW_AT}, {{"S", 1, -3}});
    image[NEW_AT - 1] = {};
    open_bulk(image);
    const auto before = bulk_bytes();
    EXPECT_EQ(store("S", 1, 101, series_array(101, {15})), 10);
    EXPECT_NE(console().find("SEGMENT         -3"), std::string::npos);
    EXPECT_EQ(bulk_bytes(), before);
}

}  // namespace
}  // namespace vanto
