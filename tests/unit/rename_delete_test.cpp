// The console's linear look-up FINDC, the entry append STD, and the rename and
// delete command where a transcript cannot reach: a full directory, and a
// directory write that fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "console/command_line.hpp"
#include "console/commands.hpp"
#include "console/directory_append.hpp"
#include "console/fields.hpp"
#include "console/linear_lookup.hpp"
#include "store/bulk_open.hpp"
#include "store/line_format.hpp"
#include "store/record_file.hpp"
#include "tests/unit/store_state.hpp"

namespace vanto {
namespace {

using testing::Key;
using testing::set_directory;

Name text_name(int number) {
    char text[9];
    std::snprintf(text, sizeof text, "E%03d", number);
    return name_of(text);
}
std::vector<Key> numbered_entries(int n) {
    std::vector<Key> keys;
    for (int j = 1; j <= n; ++j) keys.push_back({text_name(j), j});
    return keys;
}

// ---- FINDC -----------------------------------------------------------------

struct FindRow {
    const char* what;
    std::vector<Key> entries;
    std::int32_t used;  // 0: as set_directory leaves it
    Key sought;
    std::int32_t expected;
};

class LinearLookup : public testing::StoreState {};

TEST_F(LinearLookup, FirstEntryInDirectoryOrderWithTheKey) {
    const Name a = name_of("A"), b = name_of("B"), c = name_of("C");
    const std::vector<FindRow> rows = {
        {"empty directory", {}, 0, {a, 1}, 0},
        {"fewer than 5 words in use, the words match", {{a, 1}}, 4, {a, 1}, 0},
        {"first entry", {{a, 1}, {b, 2}}, 0, {a, 1}, 1},
        {"duplicate key: the first of the two", {{b, 2}, {a, 1}, {a, 1}}, 0, {a, 1}, 5},
        {"out of order at the end: no early stop", {{b, 2}, {c, 3}, {a, 1}}, 0, {a, 1}, 9},
        {"code differs", {{a, 1}}, 0, {a, 2}, 0},
        {"second name word differs", {{name_of("ABCDEFGH"), 1}}, 0, {name_of("ABCDEFGX"), 1}, 0},
        {"no-name value is a name like any other", {{a, 0}, {NO_NAME, 0}}, 0, {NO_NAME, 0}, 5},
        {"a leftover entry after the end is none", {{a, 1}, {b, 2}}, 5, {b, 2}, 0},
        {"last of a full directory", numbered_entries(MAX_ENTRIES), 0, {text_name(184), 184}, 733},
    };
    for (const FindRow& row : rows) {
        set_directory(row.entries);
        if (row.used != 0) BUCOM.DIRECTORY_USED = row.used;
        std::int32_t i = -7;
        FINDC(row.sought.nm, row.sought.ibr, i);
        EXPECT_EQ(i, row.expected) << row.what;
    }
}

// ---- STD -------------------------------------------------------------------

struct AppendRow {
    std::int32_t used;
    std::int32_t length;  // DIRECTORY-LENGTH
    bool fits;
};

class DirectoryAppend : public testing::StoreState {};

TEST_F(DirectoryAppend, AppendsWithinTheLengthAndStopsBeyondIt) {
    const std::vector<AppendRow> rows = {
        {1, 740, true},     // into an empty directory
        {733, 740, true},   // the 184th entry
        {737, 740, false},  // a 185th
        {5, 9, true},       // the new length equal to the limit
        {5, 8, false},
        {745, 800, false},  // a block that no open checked: BUDIR has no room
    };
    const Name z = name_of("Z");
    for (const AppendRow& row : rows) {
        SCOPED_TRACE(::testing::Message() << "used " << row.used << ", length " << row.length);
        BUCOM.BUDIR.fill(EMPTY_DIRECTORY_FILL);
        BUCOM.DIRECTORY_USED = row.used;
        BUCOM.DIRECTORY_LENGTH = row.length;
        const auto before = BUCOM.BUDIR;
        ::testing::internal::CaptureStdout();
        int status = -1;
        try {
            STD(z, -5, 99);
        } catch (const RunEnded& end) {
            status = end.status;
        }
        const std::string out = ::testing::internal::GetCapturedStdout();
        if (row.fits) {
            EXPECT_EQ(status, -1);
            EXPECT_EQ(out, "");
            EXPECT_EQ(BUCOM.DIRECTORY_USED, row.used + 4);
            WordSpan budir = BUCOM.budir();
            EXPECT_EQ((Name{budir(row.used), budir(row.used + 1)}), z);
            EXPECT_EQ(budir(row.used + 2), -5);
            EXPECT_EQ(budir(row.used + 3), 99);
        } else {
            EXPECT_EQ(status, 10);
            EXPECT_EQ(out, " *** ERROR - STD; DIRECTORY IS TOO LONG FOR THIS VERSION OF VANTO-8. LENGTH=" +
                               I(6, row.used + 4) + "\n COULD NOT ADD Z          -5)\n");
            EXPECT_EQ(BUCOM.DIRECTORY_USED, row.used);
            EXPECT_EQ(BUCOM.BUDIR, before);
        }
    }
}

// ---- The R command on a file -----------------------------------------------

std::vector<std::int32_t> words_of_record(const std::vector<unsigned char>& bytes, int record) {
    std::vector<std::int32_t> words(SEGMENT_WORDS);
    const std::size_t at = static_cast<std::size_t>(record - 1) * RECORD_BYTES;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const unsigned char* b = &bytes[at + 4 * i];
        words[i] = static_cast<std::int32_t>(std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 |
                                             std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24);
    }
    return words;
}

class RenameOnFile : public testing::WorkDirectory {
protected:
    // BULK: header (capacity 500, next free segment 20), the directory of the
    // entries with leftovers of 123, and zero records up to segment 19.
    void write_bulk(const std::vector<Key>& entries) {
        set_directory(entries);
        std::vector<unsigned char> bytes(19 * static_cast<std::size_t>(RECORD_BYTES), 0);
        auto put = [&](int record, int word, std::int32_t value) {
            unsigned char* b = &bytes[static_cast<std::size_t>(record - 1) * RECORD_BYTES + 4 * (word - 1)];
            const auto u = static_cast<std::uint32_t>(value);
            for (int k = 0; k < 4; ++k) b[k] = static_cast<unsigned char>(u >> (8 * k));
        };
        const std::int32_t header[HEADER_WORDS] = {8, 2, 14, TAG_BULK, 740, 500, 20, 740};
        for (int w = 1; w <= HEADER_WORDS; ++w) put(1, w, header[w - 1]);
        put(2, 1, BUCOM.DIRECTORY_USED);
        for (int w = 2; w <= SEGMENT_WORDS; ++w) put(2, w, BUCOM.BUDIR[static_cast<std::size_t>(w - 2)]);
        std::ofstream("BULK", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
        BUCOM = Bucom{};
    }
    static std::vector<unsigned char> bulk_bytes() {
        recfile::flush_all();
        std::ifstream in("BULK", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Runs the command line as the command loop does; the status of the end
    // of the run, or -1 when the command returned.
    static int run(const std::string& line, std::string& out, recfile::FaultPlan plan = {},
                   const std::function<void()>& after_open = [] {}) {
        std::string text = line;
        text.resize(LINE_COLUMNS, ' ');
        for (int k = 0; k < LINE_COLUMNS; ++k) {
            CMDLIN[static_cast<std::size_t>(k)] = text[static_cast<std::size_t>(k)];
            CMDCHR[static_cast<std::size_t>(k)] = column_word(text[static_cast<std::size_t>(k)]);
        }
        take_console_output();
        int status = -1;
        try {
            recfile::set_fault_plan({});
            BUOPNU();
            after_open();
            recfile::set_fault_plan(plan);
            rename_or_delete();
        } catch (const RunEnded& end) {
            status = end.status;
        }
        out = take_console_output();
        return status;
    }
};

std::string report(std::int32_t used) {
    return " BULK FILE CLOSED. THERE WERE    1 WRITES, DIRECTORY IS" + I(6, used) +
           "\n WORDS LONG (MAX IS    740), AND FILE HAS     20 SEGMENTS USED (MAX IS   500).\n DONE\n";
}

// A full directory: the delete of the first entry moves the other 732 words
// down by one entry and leaves the former last entry behind the new end; the
// rename of the first appends within DIRECTORY-LENGTH, 737 words again.
TEST_F(RenameOnFile, FullDirectory) {
    struct Row {
        const char* line;
        std::int32_t used;
        Key last;  // the entry at 733 .. 736 after the command
        std::int32_t last_iad;
    };
    const std::vector<Row> rows = {
        {"R E001,1", 733, {text_name(184), 184}, 14 + 183},
        {"R E001,1 Z,0", 737, {name_of("Z"), 0}, 14},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        write_bulk(numbered_entries(MAX_ENTRIES));
        const std::vector<unsigned char> before = bulk_bytes();
        std::string out;
        EXPECT_EQ(run(row.line, out), -1);
        EXPECT_EQ(out, report(row.used));

        const std::vector<unsigned char> after = bulk_bytes();
        ASSERT_EQ(after.size(), before.size());
        const std::vector<std::int32_t> old_dir = words_of_record(before, 2), new_dir = words_of_record(after, 2);
        EXPECT_EQ(new_dir[0], row.used);
        // BUDIR(k) is word k + 1 of the record: entries 2 .. 184 now stand at 1 .. 732.
        for (std::size_t k = 1; k <= 732; ++k) ASSERT_EQ(new_dir[k], old_dir[k + 4]) << k;
        EXPECT_EQ((Name{new_dir[733], new_dir[734]}), row.last.nm);
        EXPECT_EQ(new_dir[735], row.last.ibr);
        EXPECT_EQ(new_dir[736], row.last_iad);
        for (std::size_t k = 737; k <= 739; ++k) EXPECT_EQ(new_dir[k], old_dir[k]);
        // Only the directory record is written.
        EXPECT_TRUE(std::equal(after.begin(), after.begin() + RECORD_BYTES, before.begin())) << "record 1";
        EXPECT_TRUE(std::equal(after.begin() + 2 * RECORD_BYTES, after.end(), before.begin() + 2 * RECORD_BYTES));
        recfile::close_all_quietly();
    }
}

// The command works on the directory as the file holds it, loaded again after
// the open; the reload leaves the unit and the look-up hint alone.
TEST_F(RenameOnFile, LoadsTheDirectoryAgainBeforeEditingIt) {
    write_bulk({{name_of("A"), 1}, {name_of("B"), 2}, {name_of("C"), 3}});
    std::string out;
    EXPECT_EQ(run("R B,2", out, {}, [] {
                  BUCOM.DIRECTORY_USED = 1;
                  BUCOM.BUDIR.fill(0);
                  BUCOM.BULAST = 77;
              }),
              -1);
    EXPECT_EQ(out, report(9));
    EXPECT_EQ(BUCOM.BUNIT, BULK_UNIT);
    EXPECT_EQ(BUCOM.BULAST, 77);
    EXPECT_EQ(BUCOM.BUNWR, 0);
}

// The directory write fails after the report and " DONE": the run ends with
// the I/O error report, and the file keeps its old directory.
TEST_F(RenameOnFile, FailedDirectoryWriteEndsTheRun) {
    const Name a = name_of("A"), b = name_of("B"), c = name_of("C");
    const struct {
        const char* line;
        std::int32_t used;
    } rows[] = {{"R B,2", 9}, {"R A,1 D,4", 13}};
    for (const auto& [line, used] : rows) {
        SCOPED_TRACE(line);
        write_bulk({{a, 1}, {b, 2}, {c, 3}});
        const std::vector<unsigned char> before = bulk_bytes();
        std::string out;
        // The reload reads records 1 and 2; the third transfer is the write.
        EXPECT_EQ(run(line, out, {3, true}), IO_ERROR_STATUS);
        EXPECT_EQ(recfile::transfer_count(), 3);
        EXPECT_EQ(out, report(used));
        EXPECT_EQ(bulk_bytes(), before);
        recfile::close_all_quietly();
    }
}

}  // namespace
}  // namespace vanto
