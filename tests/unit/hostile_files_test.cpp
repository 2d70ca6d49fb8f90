// Hostile files that a transcript cannot lay down.
//
// A directory where BULK should be, under every command that opens the file:
// the I/O error report at the open, and the directory left as it was.  The
// other hostile files are transcripts (tests/transcripts/hostile/).

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/commands.hpp"
#include "console/record_buffer.hpp"
#include "fixture.hpp"
#include "store/bulk_open.hpp"
#include "store/record_key.hpp"
#include "store/record_store.hpp"
#include "store/bucom.hpp"
#include "store/console_io.hpp"
#include "store/date_block.hpp"
#include "store/record_file.hpp"
#include "store/run_end.hpp"
#include "tests/unit/store_state.hpp"

namespace vanto::testing {
namespace {

namespace fs = std::filesystem;

class HostileFiles : public WorkDirectory {};

TEST_F(HostileFiles, BulkIsADirectory) {
    for (const char* input : {"S\n", "L A 1\n", "LA\n", "C\n\n", "R A,1\n", "R A,1 B,2\n", "14\n", "INITIALIZE\n\n"}) {
        SCOPED_TRACE(input);
        recfile::close_all_quietly();
        BUCOM = Bucom{};
        fs::remove_all("BULK");
        fs::remove_all("NEWBULK");
        fs::create_directory("BULK");
        use_memory_console(input);
        ::testing::internal::CaptureStderr();
        int status = -1;
        try {
            RODUZADO();
        } catch (const RunEnded& end) {
            status = end.status;
        }
        const std::string report = ::testing::internal::GetCapturedStderr();
        recfile::close_all_quietly();
        EXPECT_EQ(status, IO_ERROR_STATUS);
        EXPECT_EQ(report.rfind("I/O ERROR ON BULK", 0), 0u) << report;
        EXPECT_TRUE(fs::is_directory("BULK"));
        EXPECT_TRUE(fs::is_empty("BULK"));
        take_console_output();
    }
}

// A length that a file of terabytes (a sparse one) holds can ask RECBUF for
// more memory than there is: the stop with code 10, not an abort.  (Asked
// here for more words than any array can hold, which fails the same way on
// every build, the sanitizers' included.)
TEST_F(HostileFiles, RecordArrayThatCannotGrow) {
    use_memory_console("");
    int status = -1;
    ::testing::internal::CaptureStderr();
    try {
        recbuf_with_room(std::int64_t{1} << 61);
    } catch (const RunEnded& end) {
        status = end.status;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "10\n");
    EXPECT_EQ(status, 10);
    // What the array holds depends on the records that earlier tests read.
    const std::string want =
        " ***ERROR BULK-FILE RECORD DOES NOT FIT THE RECORD ARRAY;\n"
        " WORDS NEEDED= 2305843009213693952, ARRAY HOLDS=";
    EXPECT_EQ(take_console_output().substr(0, want.size()), want);
}

// A chain that loops, in a sparse file of a million records: the walks find
// the loop within a few reads instead of reading as many segments as the file
// holds.  The L command's read (BUGET), the copy's (BUGET2), and BUSTOR's walk
// of the old chain, on a loop of segments that hold no point.
TEST_F(HostileFiles, ChainLoopInAHugeFile) {
    const struct {
        const char* what;
        const char* fixture;
        std::function<void()> run;
    } rows[] = {
        {"L", "header next=16\nentry A 1 14\nseries 14 link=15 1:1\nseries 15 link=14 2:2\n",
         [] {
             use_memory_console("L A 1\n");
             RODUZADO();
         }},
        {"C", "header next=16\nentry A 1 14\nseries 14 link=15 1:1\nseries 15 link=14 2:2\n",
         [] {
             use_memory_console("C\n\n");
             RODUZADO();
         }},
        {"BUSTOR", "header next=1000001 capacity=2000000000\nentry A 1 14\nseries 14 link=15\nseries 15 link=14\n",
         [] {
             use_memory_console("");
             BUOPNU();
             const std::vector<std::int32_t> a{TS_HEADER_WORDS + 2, 0, 0, 0, 0, 0, 1, 100, 1};
             BUSTOR(name_of("A"), 1, 101, a);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        recfile::close_all_quietly();
        recfile::set_fault_plan({});
        BUCOM = Bucom{};
        const transcript::FileImage image = transcript::build_fixture(row.fixture);
        std::ofstream("BULK", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
        std::error_code ec;
        fs::resize_file("BULK", std::uintmax_t{1000000} * RECORD_BYTES, ec);
        if (ec) GTEST_SKIP() << "no sparse file of 11.8 GB here: " << ec.message();
        int status = -1;
        ::testing::internal::CaptureStderr();
        try {
            row.run();
        } catch (const RunEnded& end) {
            status = end.status;
        }
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 10);
        EXPECT_LT(recfile::transfer_count(), 50);
        EXPECT_NE(take_console_output().find("CHAIN"), std::string::npos);
        recfile::close_all_quietly();
    }
}

}  // namespace
}  // namespace vanto::testing
