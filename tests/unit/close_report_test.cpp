// BUCLOS, the close report.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "store/close_report.hpp"
#include "tests/unit/store_state.hpp"

namespace vanto {
namespace {

class CloseReport : public testing::StoreState {};

// BUCLOS writes to standard output and may reset BUCOM.BUNWR, so each call both reads and changes
// the state. The leading :: is needed because plain testing means vanto::testing here.
std::string report() {
    ::testing::internal::CaptureStdout();
    BUCLOS();
    return ::testing::internal::GetCapturedStdout();
}

TEST_F(CloseReport, LinesAndWriteCounter) {
    struct Case {
        const char* why;
        std::int32_t bunwr, used, length, next, capacity;
        const char* lines;
        std::int32_t bunwr_after;
    };
    // The report counts BUNWR - 1 writes, so 185 prints as 184, and at 1 or below nothing is
    // printed and the counter stays. The write count has five columns: 100000 prints as 99999,
    // while 100001 gives six digits and so asterisks. The segment count and its maximum have six
    // columns each.
    const Case cases[] = {
        {"nothing stored since BUOPNR", 0, 9, 740, 17, 500, "", 0},
        {"nothing stored since BUOPNU", 1, 9, 740, 17, 500, "", 1},
        {"a counter below 0 is left too", -5, 9, 740, 17, 500, "", -5},
        {"rename or delete: one write", 2, 9, 740, 17, 500,
         " BULK FILE CLOSED. THERE WERE    1 WRITES, DIRECTORY IS     9\n"
         " WORDS LONG (MAX IS    740), AND FILE HAS     17 SEGMENTS USED (MAX IS   500).\n",
         0},
        {"full directory", 185, 737, 740, 13999, 14000,
         " BULK FILE CLOSED. THERE WERE  184 WRITES, DIRECTORY IS   737\n"
         " WORDS LONG (MAX IS    740), AND FILE HAS  13999 SEGMENTS USED (MAX IS 14000).\n",
         0},
        {"six digits fill the fields with asterisks", 100001, 1, 740, 1234567, INT_MAX,
         " BULK FILE CLOSED. THERE WERE***** WRITES, DIRECTORY IS     1\n"
         " WORDS LONG (MAX IS    740), AND FILE HAS ****** SEGMENTS USED (MAX IS******).\n",
         0},
        {"five digits still fit", 100000, -1, 740, 14, 999999,
         " BULK FILE CLOSED. THERE WERE99999 WRITES, DIRECTORY IS    -1\n"
         " WORDS LONG (MAX IS    740), AND FILE HAS     14 SEGMENTS USED (MAX IS999999).\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BUCOM = Bucom{};
        BUCOM.BUNIT = BULK_UNIT;
        BUCOM.BUNWR = c.bunwr;
        BUCOM.DIRECTORY_USED = c.used;
        BUCOM.DIRECTORY_LENGTH = c.length;
        BUCOM.NEXT_SEGMENT = c.next;
        BUCOM.CAPACITY = c.capacity;
        // Recognisable fill, so that a stray write into either array shows up in the byte
        // comparison at the end.
        BUCOM.BUDIR.fill(77);
        BUCOM.SEGBUF.fill(66);
        // Taken before the call, as BUCLOS may change the counter. Setting the expected counter in
        // this copy afterwards lets one memcmp cover the rest of BUCOM.
        Bucom before = BUCOM;
        EXPECT_EQ(report(), c.lines);
        EXPECT_EQ(BUCOM.BUNWR, c.bunwr_after);
        // Only the write counter changes.
        before.BUNWR = c.bunwr_after;
        EXPECT_EQ(std::memcmp(&before, &BUCOM, sizeof BUCOM), 0);
    }
}

TEST_F(CloseReport, SecondCallPrintsNothing) {
    BUCOM.BUNWR = 2;
    BUCOM.DIRECTORY_USED = 9;
    BUCOM.DIRECTORY_LENGTH = 740;
    BUCOM.NEXT_SEGMENT = 17;
    BUCOM.CAPACITY = 500;
    // This first report sets the counter to 0, which is what silences the next one.
    EXPECT_NE(report(), "");
    EXPECT_EQ(report(), "");
    EXPECT_EQ(BUCOM.BUNWR, 0);
    // Until stores raise the counter above 1 again.
    BUCOM.BUNWR = 1;
    EXPECT_EQ(report(), "");
    // A counter of 3 means two writes. The other figures are still those set at the top, since the
    // first report left them alone.
    BUCOM.BUNWR = 3;
    EXPECT_EQ(report(),
              " BULK FILE CLOSED. THERE WERE    2 WRITES, DIRECTORY IS     9\n"
              " WORDS LONG (MAX IS    740), AND FILE HAS     17 SEGMENTS USED (MAX IS   500).\n");
}

}  // namespace
}  // namespace vanto
