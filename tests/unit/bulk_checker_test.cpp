// The structural checker of the tests: it passes what the writers leave, and
// names each kind of damage that it is there to catch.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.hpp"
#include "tests/support/bulk_checker.hpp"

namespace vanto::testing {
namespace {

// A sound file: a plain record, a time series over two segments, a plain
// record over two, in key order.
constexpr const char* SOUND = R"(
header capacity=60 next=19
entry A 1 14
entry B 2 15
entry C 3 17
plain 14 len=5 code=7
chain 15 gen(1000,10,400)
plain 17 len=800 code=0
)";

std::vector<std::string> check(const std::string& fixture, CheckOptions options = {}) {
    const transcript::FileImage image = transcript::build_fixture(fixture);
    return check_bulk_bytes(std::string(image.bytes.begin(), image.bytes.end()), options);
}

TEST(BulkChecker, PassesWhatTheWritersLeave) {
    EXPECT_EQ(check(SOUND), std::vector<std::string>{});
    // An emptied file holds its header and directory records alone.
    EXPECT_EQ(check("header\ndirectory\n"), std::vector<std::string>{});
    // A copy carries the old DATA-START and writes its data from segment 14.
    EXPECT_EQ(check("header next=15 datastart=20\nentry A 1 14\nplain 14 len=1 code=7 1\n"),
              std::vector<std::string>{});
    // A rename puts its entry last: out of order, which only a sorted check refuses.
    const std::string renamed = "header next=16\nentry B 1 14\nentry A 1 15\nplain 14 len=1\nplain 15 len=1\n";
    EXPECT_EQ(check(renamed, {false}), std::vector<std::string>{});
    EXPECT_EQ(check(renamed, {true}), std::vector<std::string>{"entry 5 is not after the entry before it"});
}

TEST(BulkChecker, NamesEachDamage) {
    const struct {
        const char* fixture;
        const char* fault;  // the first fault named
    } rows[] = {
        {"header\ndirectory\nbytes 20000\n", "length 20000 is no whole record"},
        {"header\n", "fewer than two records"},
        {"header lrecl=739\ndirectory\n", "header LRECL is 739"},
        {"header dirstart=3\ndirectory record=3\n", "header DIRECTORY-START is 3"},
        {"header tag=BULX\ndirectory\n", "header FILE-TAG is"},
        {"header next=16\ndirectory\n", "the file ends before NEXT-SEGMENT"},
        {"header next=13\ndirectory\n", "NEXT-SEGMENT is below DATA-START"},
        {"header\ndirectory used=6\n", "DIRECTORY-USED is 6"},
        {"header next=15\nentry A 1 15\nrecords 15\n", "entry 1 names segment 15"},
        {"header next=15\nentry A 1 14\nplain 14 len=0\n", "entry 1: plain record of length 0"},
        {"header next=15\nentry A 1 14\nplain 14 len=739\n", "entry 1: plain record of length 739 runs to segment 15"},
        {"header next=16\nentry A 1 14\nseries 14 link=15 1:1\nseries 15 link=14 2:2\n",
         "entry 1: chain loops at segment 14"},
        {"header next=15\nentry A 1 14\nseries 14 link=15 1:1\nrecords 15\n", "entry 1: chain names segment 15"},
        {"header next=15\nentry A 1 14\nseries 14 last=5 1:1\n", "entry 1: segment 14 has LAST-WORD 5"},
        {"header next=15\nentry A 1 14\nseries 14\n", "entry 1: segment 14 has LAST-WORD 2"},
        {"header next=16\nentry A 1 14\nseries 14 link=15 1:1 5:5\nseries 15 5:6\n",
         "entry 1: time 5 after 5 in segment 15"},
        {"header next=16\nentry A 1 14\nseries 14 link=15 1:1\nplain 15 len=1\n",
         "entry 1: segment 15 of the chain is a plain record"},
        {"header next=15\nentry A 1 14\nentry B 1 14\nplain 14 len=1\n", "entry 5: segment 14 is also entry 1's"},
        {"header next=16\nentry A 1 14\nentry B 1 15\nplain 14 len=800\nplain 15 len=1\n",
         "entry 5: segment 15 is also entry 1's"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fixture);
        const std::vector<std::string> faults = check(row.fixture, {false});
        ASSERT_FALSE(faults.empty());
        EXPECT_EQ(faults.front().rfind(row.fault, 0), 0u) << faults.front();
    }
}

}  // namespace
}  // namespace vanto::testing
