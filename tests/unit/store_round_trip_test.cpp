// A file built with BUSTOR, read back with BUGET, listed by the console's L
// and LA, and copied by C: the copy reads back the same records.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console/commands.hpp"
#include "store/bucom.hpp"
#include "store/bulk_open.hpp"
#include "store/packed_time.hpp"
#include "store/record_read.hpp"
#include "store/record_store.hpp"
#include "tests/support/bulk_checker.hpp"
#include "tests/unit/store_file_fixture.hpp"

namespace vanto {
namespace {

using testing::bulk;
using testing::plain_array;
using testing::series_array;
using testing::Times;
using testing::WordVec;

// Packed times on 15 and 16 March 2013, tenths of an hour.
std::int32_t march(std::int32_t day, std::int32_t hour10) {
    std::int32_t t;
    TMPACK(hour10, day, 3, 13, t);
    return t;
}

// Steps by 10 tenths, one hour, and includes both ends when they lie whole hours apart: hourly(15,
// 125, 215) gives ten times, 125, 135 and so on to 215.
Times hourly(std::int32_t day, std::int32_t from, std::int32_t to) {
    Times t;
    for (std::int32_t h = from; h <= to; h += 10) t.push_back(march(day, h));
    return t;
}

// The tests share the one file that SetUp builds, so a change to a store there has to be carried
// into expect_records, LISTING and the totals in CopiesThroughC.
class StoreRoundTrip : public testing::StoreFile {
protected:
    // The file of every test here, built by BUSTOR alone: plain records of
    // codes 0, 1, 7 and 200 (which reads back as 0), one of them stored twice,
    // a series merged from two stores and one of 3-word points.
    void SetUp() override {
        StoreFile::SetUp();
        open_bulk(bulk({}));
        big_ = plain_array(1479);
        code1_ = plain_array(100);
        code1_[0] = 999;  // the length comes from A(2)
        // A(2) holds 4196, which is 4096 + 100, and the listing expects a length of 100 for this
        // record.
        code1_[1] = 4196;
        plain7_ = plain_array(739);
        // Element i goes with names[i] and ibrs[i], so the three arrays must stay in step. The
        // 5-word PLAIN 7 comes before the 739-word one because the later store is the version read
        // back.
        const std::pair<int, WordVec> stores[] = {
            {0, plain_array(3)}, {7, plain_array(5)}, {7, plain7_}, {1, code1_}, {200, big_}};
        const char* names[] = {"PLAIN", "PLAIN", "PLAIN", "CODE1", "BIG"};
        const std::int32_t ibrs[] = {0, 7, 7, 1, 3};
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(store(names[i], ibrs[i], stores[i].first, stores[i].second), -1) << names[i];
        ASSERT_EQ(store("SERIES", 5, 101, series_array(101, hourly(15, 125, 215))), -1);
        // Overlaps the first store from 185 to 215. The times expected afterwards are 125 to 175
        // and then 185 to 225, 6 + 5 = 11 points with no time twice.
        ASSERT_EQ(store("SERIES", 5, 24, series_array(24, hourly(15, 185, 225))), -1);
        ASSERT_EQ(store("TRIPLE", 2, 100, series_array(100, hourly(16, 100, 120))), -1);
        ASSERT_EQ(console(), "");
        EXPECT_EQ(::vanto::testing::check_bulk_file("BULK"), std::vector<std::string>{});
    }

    // Every record of the file as BUGET reads it back.
    void expect_records() {
        BUOPNU();
        WordVec a(2000, 0);
        auto plain = [&](const char* name, std::int32_t ibr, std::int32_t L) {
            BUGET(name_of(name), ibr, 0, 0, name_of(name), 7, 0, a);
            // The array is reused between reads and may still hold words of a longer record, so
            // only the first L are compared. The listing tests check the lengths.
            return WordVec(a.begin(), a.begin() + L);
        };
        EXPECT_EQ(plain("PLAIN", 0, 3), plain_array(3));
        EXPECT_EQ(plain("PLAIN", 7, 739), plain7_);
        EXPECT_EQ(plain("CODE1", 1, 100), code1_);
        a.resize(1479);
        EXPECT_EQ(plain("BIG", 3, 1479), big_);

        auto series = [&](const char* name, std::int32_t ibr) {
            BUGET(name_of(name), ibr, 0, 99999999, name_of(name), 101, 1, a);
            // a[0] counts the words in use, including the 7 before the points. For SERIES that is
            // 7 + 11 * 2 = 29, which leaves 22 words of time and value pairs.
            return WordVec(a.begin() + 7, a.begin() + a[0]);
        };
        WordVec merged;
        for (std::int32_t t : hourly(15, 125, 175)) merged.insert(merged.end(), {t, testing::new_value(t)});
        for (std::int32_t t : hourly(15, 185, 225)) merged.insert(merged.end(), {t, testing::new_value(t)});
        EXPECT_EQ(series("SERIES", 5), merged);
        WordVec triple;
        // Read with code 101, the 3-word points come back as pairs, so three times give 6 words.
        for (std::int32_t t : hourly(16, 100, 120)) triple.insert(triple.end(), {t, testing::new_value(t)});
        EXPECT_EQ(series("TRIPLE", 2), triple);
        recfile::close_all_quietly();
    }

    // The console run on this input: its lines without the prompts.
    static std::vector<std::string> run_console(const std::string& input) {
        // SetUp's stores leave their state in BUCOM. Closing the units and clearing it makes the
        // console take its records from the file on disk, as a new run would.
        recfile::close_all_quietly();
        BUCOM = Bucom{};
        use_memory_console(input);
        EXPECT_EQ(status_of([] { RODUZADO(); }), 0);
        std::istringstream out(take_console_output());
        std::vector<std::string> lines;
        for (std::string line; std::getline(out, line);)
            if (line != " ENTER \"INITIALIZE\" TO EMPTY AND RESET THE FILE; OR" &&
                line != " ENTER L, LA, LS, S, R, C, Q, OR ?")
                lines.push_back(line);
        return lines;
    }

    WordVec big_, code1_, plain7_;
};

// Sorted by name and then by BULK-CODE, not in the order of storing. Series rows leave the type
// blank and give start and end times; their lengths are 7 + 2 * 11 = 29 and 7 + 2 * 3 = 13. BIG,
// stored with code 200, is listed as type 0.
const std::vector<std::string> LISTING = {
    "1NAME    BULK-CODE  VANTO-TYPE   LENGTH",
    " BIG              3         0      1479",
    " CODE1            1         1       100",
    " PLAIN            0         0         3",
    " PLAIN            7         7       739",
    " SERIES           5                  29 1250 15 313 2250 15 313",
    " TRIPLE           2                  13 1000 16 313 1200 16 313",
};

TEST_F(StoreRoundTrip, ReadsBackThroughBuget) { expect_records(); }

TEST_F(StoreRoundTrip, ListsThroughLAndLA) {
    std::vector<std::string> expected = {
        " L= 1479, VANTO-IREC=    0",
        " L=  100, VANTO-IREC=    1",
        " L=    3, VANTO-IREC=    0",
        " L=  739, VANTO-IREC=    7",
        " L=    29, START=1250 15 313, END=2250 15 313",
        " L=    13, START=1000 16 313, END=1200 16 313",
    };
    expected.insert(expected.end(), LISTING.begin(), LISTING.end());
    expected.push_back(" DONE");
    // The input has no Q: DONE is expected when the lines run out after LA.
    EXPECT_EQ(run_console("L BIG 3\nL CODE1 1\nL PLAIN 0\nL PLAIN 7\nL SERIES 5\nL TRIPLE 2\nLA\n"), expected);
}

TEST_F(StoreRoundTrip, CopiesThroughC) {
    const auto before = bulk_bytes();
    std::vector<std::string> expected = {
        " THE OLD FILE HAS CAPACITY FOR    500 SEGMENTS.",
        " ENTER BLANK LINE IF COMPRESSED FILE IS TO HAVE THE SAME CAPACITY.",
        "",
        " ENTER THE CAPACITY (IN SEGMENTS) OF THE COMPRESSED FILE,",
        " IF IT IS TO BE DIFFERENT THAN THE OLD FILE.:",
    };
    expected.insert(expected.end(), LISTING.begin(), LISTING.end());
    // 3 + 1 + 1 + 2 + 1 + 1 segments from 14; the first version of PLAIN 7
    // and the series' first chain stay behind.
    expected.push_back(" COMPRESSED BULK FILE CLOSED. THERE WERE    6 WRITES, DIRECTORY IS    25");
    // The directory's 25 words are 4 for each of 6 entries plus 1, and 23 is 14 plus the 9
    // segments copied.
    expected.push_back(" WORDS LONG (MAX IS    740), AND FILE HAS     23 SEGMENTS USED (MAX IS   500).");
    expected.push_back(" DONE");
    // The blank second line answers the capacity question, so the copy keeps 500 segments.
    EXPECT_EQ(run_console("C\n\n"), expected);
    EXPECT_EQ(bulk_bytes(), before) << "C only reads BULK";

    // The checker and expect_records both read the file named BULK, so the copy takes that name
    // and replaces the old file.
    std::filesystem::rename("NEWBULK", "BULK");
    EXPECT_EQ(::vanto::testing::check_bulk_file("BULK"), std::vector<std::string>{});
    expect_records();
}

}  // namespace
}  // namespace vanto
