// C and LA read only what they copy or list.  In a file that grew as files do,
// every store appending at NEXT-SEGMENT, a record's dead versions lie between
// the live records; the walk never visits them, and the reads must not bring
// them in.  The records the layer reads from BULK are held against the live
// records plus the header and the directory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/commands.hpp"
#include "store/bucom.hpp"
#include "store/console_io.hpp"
#include "store/record_file.hpp"
#include "tests/unit/store_file_fixture.hpp"

namespace vanto::testing {
namespace {

struct Stored {
    const char* name;
    std::int32_t code;    // 0: plain, 20: series
    std::int32_t size;    // words of a plain record, points of a series
};

// Plain records and series of one to several segments, short and long ones
// side by side; the second version of a series takes in the first's points.
const std::vector<Stored> RECORDS{
    {"P1", 0, 5000}, {"S1", 20, 1500}, {"P2", 0, 100},  {"S2", 20, 10},  {"P3", 0, 739},
    {"S3", 20, 369}, {"P4", 0, 9000}, {"S4", 20, 4000}, {"S5", 20, 370}, {"P5", 0, 2218},
};

class ReadTraffic : public StoreFile {
protected:
    // Each record stored twice in a row: its dead version lies just before
    // its live one.
    void SetUp() override {
        StoreFile::SetUp();
        open_bulk(bulk(Header{.capacity = 2000}));
        for (const Stored& s : RECORDS)
            for (int version = 1; version <= 2; ++version) {
                const WordVec a = s.code == 0 ? plain_array(s.size) : series_array(s.code, times_from(100000 * version, 10, s.size));
                ASSERT_EQ(store(s.name, 1, s.code, a), -1) << s.name;
            }
        recfile::close_all();
        // The live records' segments, as the file holds them.
        for (const Entry& e : entries()) {
            const WordVec first = record(e.iad, 2);
            live_ += first[1] < 0 ? plain_segments(first[0]) : static_cast<std::int64_t>(chain(e.iad).segments.size());
        }
        ASSERT_EQ(entries().size(), RECORDS.size());
    }

    // The records that the command read from BULK.
    static std::int64_t records_read_by(const std::string& input) {
        use_memory_console(input);
        EXPECT_EQ(status_of([] { RODUZADO(); }), 0);
        take_console_output();
        return recfile::traffic(BULK_UNIT).records_read;
    }

    std::int64_t live_ = 0;
};

constexpr std::int64_t HEADER_AND_DIRECTORY = 2;

TEST_F(ReadTraffic, ListingReadsTheLiveRecordsAlone) {
    const std::int64_t read = records_read_by("LA\nQ\n");
    EXPECT_GE(read, live_ + HEADER_AND_DIRECTORY);
    EXPECT_LE(read, live_ + live_ / 10 + HEADER_AND_DIRECTORY) << "live records: " << live_;
}

TEST_F(ReadTraffic, CopyReadsTheLiveRecordsAlone) {
    const std::int64_t read = records_read_by("C\n\nQ\n");
    EXPECT_GE(read, live_ + HEADER_AND_DIRECTORY);
    EXPECT_LE(read, live_ + live_ / 10 + HEADER_AND_DIRECTORY) << "live records: " << live_;
}

}  // namespace
}  // namespace vanto::testing
