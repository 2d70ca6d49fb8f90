// The bulk file as other programs share it: what another process writes, moves
// or links between two commands (or two library calls) is what the next one
// sees; a write that fails below the gathering fails as that very record; and
// the layer still moves every record right after giving its memory back.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "store/bulk_open.hpp"
#include "store/record_read.hpp"
#include "tests/unit/store_file_fixture.hpp"

namespace vanto::testing {
namespace {

namespace fs = std::filesystem;

// Runs f in a child process, as another program working in the same
// directory, and waits for it.
void in_another_process(const std::function<void()>& f) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        f();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

class SharedFile : public StoreFile {
protected:
    static std::int32_t first_word(std::int64_t r) {
        std::array<std::int32_t, 1> w{};
        recfile::read(BULK_UNIT, r, w);
        return w[0];
    }
    static void put(std::int64_t r, std::int32_t word) { recfile::write(BULK_UNIT, r, std::array<std::int32_t, 1>{word}); }
    // Records 1 .. n with first word 100 + r, written, flushed and read back,
    // so that the layer holds them read ahead.
    static void lay_down(std::int64_t n) {
        recfile::open(BULK_UNIT);
        for (std::int64_t r = 1; r <= n; ++r) put(r, static_cast<std::int32_t>(100 + r));
        recfile::flush_all();
        for (std::int64_t r = 1; r <= n; ++r) ASSERT_EQ(first_word(r), 100 + r);
    }
};

// Another program rewrites record 2 in place and lengthens the file to 14
// records; the unit's next open, or a refresh, sees both.
TEST_F(SharedFile, AnOpenOrARefreshSeesWhatAnotherProcessWrote) {
    for (const bool by_open : {true, false}) {
        SCOPED_TRACE(by_open ? "open" : "refresh");
        recfile::close_all_quietly();
        fs::remove("BULK");
        lay_down(3);
        in_another_process([] { write_bulk({{1, {101}}, {2, {-2}}, {3, {103}}, {14, {-14}}}); });
        if (by_open)
            recfile::open(BULK_UNIT);
        else
            recfile::refresh(BULK_UNIT);
        EXPECT_EQ(recfile::record_count(BULK_UNIT), 14);
        EXPECT_EQ(first_word(2), -2);
        EXPECT_EQ(first_word(14), -14);
    }
}

// A library caller's second BUGET and its BUSTOR start from the file as
// another program left it after the first call.
TEST_F(SharedFile, BugetAndBustorStartFromTheFileAsItStandsNow) {
    BulkImage image = bulk(Header{.next = 15}, {{"A", 1, 14}});
    add_plain(image, 14, 3, 7);
    open_bulk(image);
    WordVec a(SEGMENT_WORDS, 0);
    BUGET(name_of("A"), 1, 0, 0, name_of("A"), 7, 0, a);
    EXPECT_EQ(a[1], 2);

    BulkImage changed = bulk(Header{.next = 16}, {{"A", 1, 14}, {"B", 2, 15}});
    add_plain(changed, 14, 3, 7);
    add_plain(changed, 15, 5, 9);
    changed[14][3] = -77;  // A's data word 2
    in_another_process([&] { write_bulk(changed); });
    BUGET(name_of("A"), 1, 0, 0, name_of("A"), 7, 0, a);
    EXPECT_EQ(a[1], -77);
    BUGET(name_of("B"), 2, 0, 0, name_of("B"), 9, 0, a);
    EXPECT_EQ(a[4], 5);  // B is found: its data word 5

    ASSERT_EQ(store("C", 3, 7, plain_array(4)), -1);
    EXPECT_EQ(entries(), (std::vector<Entry>{{"A", 1, 14}, {"B", 2, 15}, {"C", 3, 16}}));
    EXPECT_EQ(record(HEADER_RECORD)[6], 17);
}

// The name moved away, removed, or replaced by another file: the next open
// connects the unit to what the name names now, and the old file keeps only
// what was written to it before.
TEST_F(SharedFile, AnOpenFollowsTheName) {
    struct Row {
        const char* what;
        std::function<void()> change;
        std::int64_t records_after;  // of the file now named BULK
    };
    const Row rows[] = {
        {"moved, another file put in its place",
         [] {
             fs::rename("BULK", "OLD");
             write_bulk({{1, {-1}}, {5, {-5}}});
         },
         5},
        {"removed", [] { fs::remove("BULK"); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        recfile::close_all_quietly();
        fs::remove("BULK");
        fs::remove("OLD");
        lay_down(3);
        in_another_process(row.change);
        recfile::open(BULK_UNIT);
        EXPECT_EQ(recfile::record_count(BULK_UNIT), row.records_after);
        put(1, 7);
        recfile::flush_all();
        EXPECT_EQ(record(1, 1), WordVec{7});
        if (fs::exists("OLD")) {
            EXPECT_EQ(record(1, 1, "OLD"), WordVec{101});
        }
    }
}

// NEWBULK under a link to BULK is BULK itself; a copy of it is another file.
TEST_F(SharedFile, SameFileThroughLinks) {
    struct Row {
        const char* what;
        std::function<void()> make_newbulk;
        bool same;
    };
    const Row rows[] = {
        {"symbolic link", [] { fs::create_symlink("BULK", "NEWBULK"); }, true},
        {"hard link", [] { fs::create_hard_link("BULK", "NEWBULK"); }, true},
        {"copy", [] { fs::copy_file("BULK", "NEWBULK"); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        recfile::close_all_quietly();
        fs::remove("NEWBULK");
        write_bulk({{1, {1}}});
        row.make_newbulk();
        recfile::open(BULK_UNIT);
        recfile::open(COPY_UNIT);
        EXPECT_EQ(recfile::same_file(COPY_UNIT, BULK_UNIT), row.same);
    }
}

// Five consecutive records gathered into one transfer, the third failing where
// the layer hands them to the file: the first two are in the file, and the
// report names the third.
TEST_F(SharedFile, AGatheredWriteFailsAtItsRecord) {
    recfile::open(BULK_UNIT);
    {
        const recfile::Gathering gathering;
        for (std::int64_t r = 1; r <= 5; ++r) put(r, static_cast<std::int32_t>(r));
        recfile::set_fault_plan({3, false, true});
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(status_of([] { recfile::flush_all(); }), IO_ERROR_STATUS);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "I/O ERROR ON BULK, RECORD 3: INJECTED FAULT\n");
        recfile::set_fault_plan({});
    }
    recfile::close_all_quietly();
    EXPECT_EQ(fs::file_size("BULK"), 2 * RECORD_BYTES);
    EXPECT_EQ(record(2, 1), WordVec{2});
}

// Memory given back in the middle of gathered writes and reads ahead: what was
// gathered is in the file, and every later transfer still moves the right
// record.
TEST_F(SharedFile, AfterGivingMemoryBackEveryRecordStillMoves) {
    lay_down(40);
    for (std::int64_t r = 41; r <= 45; ++r) put(r, static_cast<std::int32_t>(100 + r));
    EXPECT_TRUE(recfile::give_back_memory());
    EXPECT_EQ(fs::file_size("BULK"), 45 * RECORD_BYTES);
    for (std::int64_t r = 46; r <= 60; ++r) put(r, static_cast<std::int32_t>(100 + r));
    for (std::int64_t r = 1; r <= 60; ++r) ASSERT_EQ(first_word(r), 100 + r) << r;
    EXPECT_FALSE(recfile::give_back_memory());
    recfile::close_all();
    for (std::int64_t r = 1; r <= 60; r += 7) EXPECT_EQ(record(r, 1), WordVec{static_cast<std::int32_t>(100 + r)});
}

}  // namespace
}  // namespace vanto::testing
