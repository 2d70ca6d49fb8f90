// The record file layer: whatever it gathers and reads ahead, every read sees
// the last write, the file's length counts every write, and once flushed the
// file holds exactly the records written, zero padded, and zero records in
// the gaps.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <vector>

#include "store/bucom.hpp"
#include "store/record_file.hpp"
#include "store/run_end.hpp"
#include "store/word_codec.hpp"
#include "tests/unit/store_file_fixture.hpp"

namespace vanto::testing {
namespace {

using Record = std::vector<std::int32_t>;

class RecordFile : public StoreFile {
protected:
    // The bytes of a file of these records.
    static std::string image(const std::map<std::int64_t, Record>& records) {
        std::string bytes;
        for (const auto& [r, words] : records) {
            if (bytes.size() < static_cast<std::size_t>(r * RECORD_BYTES))
                bytes.resize(static_cast<std::size_t>(r * RECORD_BYTES), '\0');
            for (std::size_t i = 0; i < words.size(); ++i)
                put_word(reinterpret_cast<unsigned char*>(&bytes[static_cast<std::size_t>((r - 1) * RECORD_BYTES) + 4 * i]),
                         words[i]);
        }
        return bytes;
    }
    static std::string file_bytes(const char* name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

// Random runs of writes and reads, consecutive and scattered, over a file that
// already holds records for the reads to run ahead into, against a model.
TEST_F(RecordFile, ReadsSeeEveryWriteAndTheFileHoldsThemAll) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        recfile::close_all_quietly();
        std::remove("BULK");
        std::mt19937 rng(seed);
        std::map<std::int64_t, Record> model;
        recfile::open(BULK_UNIT);
        auto write = [&](std::int64_t r) {
            Record words(1 + rng() % SEGMENT_WORDS);
            for (auto& w : words) w = static_cast<std::int32_t>(rng());
            recfile::write(BULK_UNIT, r, words);
            Record whole(SEGMENT_WORDS, 0);
            std::copy(words.begin(), words.end(), whole.begin());
            model[r] = whole;
        };
        for (std::int64_t r = 1; r <= 200; r += 1 + rng() % 2) write(r);
        recfile::flush_all();
        std::int64_t cursor = 1;
        for (int op = 0; op < 1500; ++op) {
            // Mostly the next record, as chains and copies go; now and then a jump.
            cursor = rng() % 8 == 0 ? 1 + rng() % 220 : cursor + 1;
            if (rng() % 3 == 0) {
                write(cursor);
            } else if (cursor <= model.rbegin()->first) {
                std::array<std::int32_t, SEGMENT_WORDS> got;
                recfile::read(BULK_UNIT, cursor, got);
                const auto it = model.find(cursor);
                const Record want = it != model.end() ? it->second : Record(SEGMENT_WORDS, 0);
                ASSERT_TRUE(std::equal(got.begin(), got.end(), want.begin())) << "seed " << seed << " record " << cursor;
            }
            ASSERT_EQ(recfile::record_count(BULK_UNIT), model.rbegin()->first);
        }
        recfile::flush_all();
        ASSERT_EQ(file_bytes("BULK"), image(model)) << "seed " << seed;
    }
}

// A record rewritten after the reads have run ahead past it, and the rewrite
// already out in the file: the next read sees the rewrite.
TEST_F(RecordFile, ARewriteReplacesWhatWasReadAhead) {
    recfile::open(BULK_UNIT);
    for (std::int32_t r = 1; r <= 40; ++r) recfile::write(BULK_UNIT, r, Record{r});
    recfile::flush_all();
    std::array<std::int32_t, 1> got;
    for (std::int32_t r = 1; r <= 8; ++r) recfile::read(BULK_UNIT, r, got);
    recfile::write(BULK_UNIT, 9, Record{-9});
    recfile::write(BULK_UNIT, 30, Record{-30});  // not next to 9: 9 goes out
    recfile::read(BULK_UNIT, 9, got);
    EXPECT_EQ(got[0], -9);
}

// A read past the end, the records written but not yet flushed counted.
TEST_F(RecordFile, ReadBeyondWhatWasWrittenIsAnIoError) {
    recfile::open(BULK_UNIT);
    recfile::write(BULK_UNIT, 3, Record{1, 2});
    std::array<std::int32_t, 2> got;
    recfile::read(BULK_UNIT, 2, got);
    EXPECT_EQ(got, (std::array<std::int32_t, 2>{0, 0}));
    try {
        recfile::read(BULK_UNIT, 4, got);
        FAIL() << "read past the end returned";
    } catch (const RunEnded& end) {
        EXPECT_EQ(end.status, IO_ERROR_STATUS);
    }
    // The end of the run still writes what was gathered.
    EXPECT_EQ(file_bytes("BULK"), image({{3, {1, 2}}}));
}

}  // namespace
}  // namespace vanto::testing
