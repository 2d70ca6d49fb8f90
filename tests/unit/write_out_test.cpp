// What a write-out leaves when it fails: no record half new.  A failing
// device (the fault plan's torn transfer) cuts a gathered write short inside a
// record; the layer writes back the bytes that the file held there, and cuts
// the file back where it held none.  A write outside a gathering is in the
// file as soon as it returns.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "store/bucom.hpp"
#include "store/record_file.hpp"
#include "store/run_end.hpp"
#include "store/word_codec.hpp"
#include "tests/unit/store_file_fixture.hpp"

namespace vanto::testing {
namespace {

using Bytes = std::string;

Bytes file_bytes() {
    std::ifstream in("BULK", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file of `records` whole records, record r filled with the byte 'a' + r
// (so every byte, the tails included, tells whose it is), then `extra` bytes
// of the next record.
Bytes old_file(std::int64_t records, std::int64_t extra) {
    Bytes b;
    for (std::int64_t r = 1; r <= records + (extra > 0 ? 1 : 0); ++r)
        b.append(static_cast<std::size_t>(r <= records ? RECORD_BYTES : extra), static_cast<char>('a' + r));
    return b;
}

// Record r as a write of the one word -r lays it down.
Bytes new_record(std::int64_t r) {
    Bytes b(static_cast<std::size_t>(RECORD_BYTES), '\0');
    put_word(reinterpret_cast<unsigned char*>(b.data()), static_cast<std::int32_t>(-r));
    return b;
}

struct TornCase {
    const char* what;
    std::int64_t old_records, old_extra;  // the file before
    std::int64_t first, last;             // the records written, gathered into one transfer
    std::int64_t failing;                 // the record of the run whose transfer the device tears (from 1)
    std::int64_t records_kept_new;        // records of the run that end up new in the file
    std::int64_t length_after;            // bytes
};

class WriteOut : public StoreFile {};

TEST_F(WriteOut, ATornRecordGetsItsOldBytesBack) {
    const std::vector<TornCase> cases{
        {"the first record of a rewrite", 4, 0, 2, 3, 1, 0, 4 * RECORD_BYTES},
        {"the second record of a rewrite", 4, 0, 2, 3, 2, 1, 4 * RECORD_BYTES},
        {"a record past the end: cut off", 4, 0, 5, 6, 2, 1, 5 * RECORD_BYTES},
        {"the last old record and the one after it", 4, 0, 4, 5, 2, 1, 4 * RECORD_BYTES},
        {"a record that the file held in part", 3, 2000, 4, 4, 1, 0, 3 * RECORD_BYTES + 2000},
    };
    for (const TornCase& c : cases) {
        SCOPED_TRACE(c.what);
        recfile::close_all_quietly();
        const Bytes before = old_file(c.old_records, c.old_extra);
        std::ofstream("BULK", std::ios::binary | std::ios::trunc).write(before.data(), static_cast<std::streamsize>(before.size()));
        recfile::open(BULK_UNIT);
        ::testing::internal::CaptureStderr();
        const int status = status_of([&] {
            const recfile::Gathering gathering;
            for (std::int64_t r = c.first; r <= c.last; ++r)
                recfile::write(BULK_UNIT, r, WordVec{static_cast<std::int32_t>(-r)});
            recfile::set_fault_plan({c.failing, false, true, true});
        });
        recfile::set_fault_plan({});
        EXPECT_EQ(status, IO_ERROR_STATUS);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "I/O ERROR ON BULK, RECORD " + std::to_string(c.first + c.failing - 1) + ": INJECTED FAULT\n");

        Bytes expected = before;
        for (std::int64_t r = c.first; r < c.first + c.records_kept_new; ++r) {
            const auto at = static_cast<std::size_t>((r - 1) * RECORD_BYTES);
            if (expected.size() < at + RECORD_BYTES) expected.resize(at + RECORD_BYTES, '\0');
            expected.replace(at, static_cast<std::size_t>(RECORD_BYTES), new_record(r));
        }
        expected.resize(static_cast<std::size_t>(c.length_after), '\0');
        EXPECT_TRUE(file_bytes() == expected);
        EXPECT_EQ(file_bytes().size(), static_cast<std::size_t>(c.length_after));
    }
}

// With no gathering alive, each write reaches the file before it returns, as
// a library caller's writes must.
TEST_F(WriteOut, AWriteOutsideAGatheringIsInTheFileAtOnce) {
    recfile::open(BULK_UNIT);
    for (std::int64_t r = 1; r <= 3; ++r) {
        recfile::write(BULK_UNIT, r, WordVec{static_cast<std::int32_t>(-r)});
        EXPECT_EQ(std::filesystem::file_size("BULK"), static_cast<std::uintmax_t>(r * RECORD_BYTES));
        EXPECT_TRUE(file_bytes().substr(static_cast<std::size_t>((r - 1) * RECORD_BYTES)) == new_record(r));
    }
    {
        const recfile::Gathering gathering;
        recfile::write(BULK_UNIT, 4, WordVec{-4});
        EXPECT_EQ(std::filesystem::file_size("BULK"), static_cast<std::uintmax_t>(3 * RECORD_BYTES));
    }
    EXPECT_EQ(std::filesystem::file_size("BULK"), static_cast<std::uintmax_t>(4 * RECORD_BYTES));
}

}  // namespace
}  // namespace vanto::testing
