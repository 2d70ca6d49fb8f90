// Injected I/O faults under every command that writes a bulk file.
//
// Each writing command (INITIALIZE, R delete and rename, C, BUSTOR of a plain
// record and of a time series) runs once without a fault, and then again with
// its N-th transfer failed, for N = 1, 2, ... until a run completes: once with
// that transfer alone failing and once with it and every one after; and all of
// that twice, with the transfers counted where the store calls the record file
// layer and where the layer transfers to the file (below what it gathers).
// Each faulted run must end with the I/O error report, print a beginning of
// what the whole run prints and nothing else, and leave BULK in one of the
// states that the command's order of writes allows (README.md, "Faults"):
// exactly as before, exactly as after, or -- where the format cannot give
// either -- the named sound state in between; always a file that the
// structural checker passes.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "console/commands.hpp"
#include "fixture.hpp"
#include "store/bucom.hpp"
#include "store/bulk_open.hpp"
#include "store/console_io.hpp"
#include "store/date_block.hpp"
#include "store/record_file.hpp"
#include "store/record_key.hpp"
#include "store/record_store.hpp"
#include "store/run_end.hpp"
#include "store/word_codec.hpp"
#include "tests/support/bulk_checker.hpp"
#include "tests/unit/store_state.hpp"

namespace vanto::testing {
namespace {

using Bytes = std::string;

// A sound file: a plain record over one segment, a time series over two, a
// plain record over two, and free segments up to the capacity.
constexpr const char* BEFORE = R"(
header capacity=60 next=19
entry A 1 14
entry B 2 15
entry C 3 17
plain 14 len=5 code=7
chain 15 gen(1000,10,400)
plain 17 len=800 code=0
)";

Bytes read_file(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const char* name, const Bytes& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Bytes record_of(const Bytes& file, std::int64_t r) {
    const std::size_t at = static_cast<std::size_t>((r - 1) * RECORD_BYTES);
    return at < file.size() ? file.substr(at, RECORD_BYTES) : Bytes();
}

std::int32_t word_of(const Bytes& file, std::int64_t r, std::int32_t w) {
    const std::size_t at = static_cast<std::size_t>((r - 1) * RECORD_BYTES + (w - 1) * WORD_BYTES);
    return at + WORD_BYTES <= file.size() ? get_word(reinterpret_cast<const unsigned char*>(file.data() + at)) : 0;
}

// Records first .. last of the two files are equal.
bool same_records(const Bytes& a, const Bytes& b, std::int64_t first, std::int64_t last) {
    for (std::int64_t r = first; r <= last; ++r)
        if (record_of(a, r) != record_of(b, r)) return false;
    return true;
}

// A writing command from a fresh start of the store and console.  It returns
// normally when it completed; a fault ends it with RunEnded.
using Command = std::function<void()>;

// Names the state that a faulted run left the files in; empty when no allowed one.
using Judge = std::function<std::string(const Bytes& bulk, const Bytes& newbulk)>;

class FaultInjection : public testing::WorkDirectory {
protected:
    void SetUp() override {
        WorkDirectory::SetUp();
        const transcript::FileImage image = transcript::build_fixture(BEFORE);
        before_.assign(image.bytes.begin(), image.bytes.end());
        ASSERT_EQ(check_bulk_bytes(before_), std::vector<std::string>{});
    }
    // BULK as `before_`, NEWBULK absent, and the command under the plan: the
    // status of the run's end (0 for a command that completed).
    int run(const Command& command, recfile::FaultPlan plan) {
        recfile::close_all_quietly();
        recfile::set_fault_plan({});
        BUCOM = Bucom{};
        TMCOM = Tmcom{};
        ITRACE = 0;
        write_file("BULK", before_);
        std::filesystem::remove("NEWBULK");
        use_memory_console("");
        ::testing::internal::CaptureStderr();
        int status = 0;
        try {
            recfile::set_fault_plan(plan);
            command();
            transfers_ = recfile::transfer_count();
            recfile::set_fault_plan({});
            recfile::close_all();
        } catch (const RunEnded& end) {
            transfers_ = recfile::transfer_count();
            status = end.status;
        }
        report_ = ::testing::internal::GetCapturedStderr();
        recfile::set_fault_plan({});
        recfile::close_all_quietly();
        output_ = take_console_output();
        return status;
    }

    // The command without a fault, then with each of its transfers failed in
    // turn.  `judge` names the state that a faulted run left, or reports a
    // failure; the states seen are returned.
    std::set<std::string> run_faults(const Command& command, const Judge& judge) {
        std::set<std::string> seen;
        for (bool at_file : {false, true}) {
            EXPECT_EQ(run(command, {0, false, at_file}), 0) << "the command does not complete without a fault";
            after_ = read_file("BULK");
            after_copy_ = read_file("NEWBULK");
            const std::string whole_output = output_;
            const std::int64_t transfers = transfers_;
            for (std::int64_t n = 1; n <= transfers + 1; ++n) {
                for (bool every_later : {false, true}) {
                    const int status = run(command, {n, every_later, at_file});
                    const std::string where = "transfer " + std::to_string(n) +
                                              (every_later ? " and every later one" : " alone") +
                                              (at_file ? ", counted at the file" : "");
                    if (n > transfers) {
                        EXPECT_EQ(status, 0) << where << ": the command should have completed";
                        continue;
                    }
                    judge_faulted(status, whole_output, where, judge, seen);
                }
            }
        }
        return seen;
    }

    // One faulted run: the report, a beginning of the whole run's output, and
    // a state that the judge names.
    void judge_faulted(int status, const std::string& whole_output, const std::string& where, const Judge& judge,
                       std::set<std::string>& seen) {
        EXPECT_EQ(status, IO_ERROR_STATUS) << where << " failed: not the I/O error report";
        EXPECT_EQ(report_.rfind("I/O ERROR ON ", 0), 0u) << where << ": " << report_;
        EXPECT_EQ(whole_output.rfind(output_, 0), 0u) << where << ": printed what the whole run does not:\n" << output_;
        const Bytes bulk = read_file("BULK"), newbulk = read_file("NEWBULK");
        EXPECT_EQ(check_bulk_bytes(bulk, {false}), std::vector<std::string>{}) << where;
        const std::string state = judge(bulk, newbulk);
        EXPECT_NE(state, "") << where << " failed: BULK is neither as before nor as after";
        seen.insert(state);
    }

    // The judge for the commands that write BULK in one record: before or after.
    std::string before_or_after(const Bytes& bulk) const {
        if (bulk == before_) return "before";
        if (bulk == after_) return "after";
        return "";
    }

    // A store writes its data segments at NEXT-SEGMENT, then the header, then
    // the directory.  Between them the file holds every record as before:
    // first with free segments written (records from the old NEXT-SEGMENT on),
    // then with the header's NEXT-SEGMENT past them as well, which leaves them
    // unreachable, as a deleted record's segments are.
    std::string store_state(const Bytes& bulk) const {
        if (const std::string s = before_or_after(bulk); !s.empty()) return s;
        const std::int32_t old_next = word_of(before_, HEADER_RECORD, 7);
        if (!same_records(bulk, before_, DIRECTORY_RECORD, old_next - 1)) return "";
        if (record_of(bulk, HEADER_RECORD) == record_of(before_, HEADER_RECORD)) return "before, free segments written";
        if (record_of(bulk, HEADER_RECORD) == record_of(after_, HEADER_RECORD)) return "before, new segments left unreachable";
        return "";
    }

    Bytes before_, after_, after_copy_;
    std::int64_t transfers_ = 0;  // the transfers of the last run
    std::string report_;          // what it wrote on standard error
    std::string output_;          // and on the console

private:
};

// With fail_line n > 0, the n-th console line fails as a write of standard
// output to a pipe whose reader went away.
Command session(std::string input, std::size_t fail_line = 0) {
    return [input, fail_line] {
        use_memory_console(input, fail_line);
        RODUZADO();
    };
}

// The number (from 1) of the last line of `output` that begins with `text`; 0
// when none does.
std::size_t last_line_number(const std::string& output, std::string_view text) {
    std::size_t last = 0, n = 1;
    for (std::size_t at = 0; at != std::string::npos && at < output.size(); ++n) {
        if (output.compare(at, text.size(), text) == 0) last = n;
        at = output.find('\n', at);
        if (at != std::string::npos) ++at;
    }
    return last;
}

// INITIALIZE writes the emptied directory, then the header.  Between the two
// the file holds no record, under the old header: sound, and as empty as after.
TEST_F(FaultInjection, Initialize) {
    const auto seen = run_faults(session("INITIALIZE\n100\n"), [&](const Bytes& bulk, const Bytes&) {
        if (const std::string s = before_or_after(bulk); !s.empty()) return s;
        if (bulk.size() == before_.size() && record_of(bulk, HEADER_RECORD) == record_of(before_, HEADER_RECORD) &&
            record_of(bulk, DIRECTORY_RECORD) == record_of(after_, DIRECTORY_RECORD) &&
            same_records(bulk, before_, DIRECTORY_RECORD + 1, bulk.size() / RECORD_BYTES))
            return std::string("emptied directory under the old header");
        return std::string();
    });
    EXPECT_EQ(seen, (std::set<std::string>{"before", "emptied directory under the old header"}));
}

// R writes the one directory record: before or after, nothing between.
TEST_F(FaultInjection, DeleteAndRename) {
    for (const char* line : {"R B,2\n", "R A,1 Z,9\n"}) {
        SCOPED_TRACE(line);
        const auto seen = run_faults(session(line), [&](const Bytes& bulk, const Bytes&) { return before_or_after(bulk); });
        EXPECT_EQ(seen, (std::set<std::string>{"before"}));
    }
}

// C only reads BULK.  The copy clears NEWBULK's header before its first data
// segment and writes the header last, so a copy cut short is a file that every
// open refuses (LRECL 0), never one that passes for a bulk file.
TEST_F(FaultInjection, Copy) {
    const auto seen = run_faults(session("C\n\n"), [&](const Bytes& bulk, const Bytes& newbulk) {
        if (bulk != before_) return std::string();
        if (newbulk == after_copy_) return std::string("copy complete");
        if (newbulk.empty()) return std::string("no copy");
        if (word_of(newbulk, HEADER_RECORD, 5) == 0) return std::string("copy refused by the opens");
        return std::string();
    });
    EXPECT_EQ(seen, (std::set<std::string>{"no copy", "copy refused by the opens"}));
}

// BUSTOR of a new plain record of two segments, and of points merged into the
// middle of the time series over two segments.
TEST_F(FaultInjection, Store) {
    std::vector<std::int32_t> plain(900, 5);
    plain[0] = 900;
    std::vector<std::int32_t> series{TS_HEADER_WORDS + 2 * 3, 0, 0, 0, 0, 0, 1};
    for (std::int32_t t : {2005, 2015, 2025}) series.insert(series.end(), {t, -t});
    struct Row {
        const char* what;
        Name nm;
        std::int32_t ibr, code;
        const std::vector<std::int32_t>& a;
    };
    for (const Row& row : {Row{"plain", name_of("D"), 4, 7, plain}, Row{"series", name_of("B"), 2, 101, series}}) {
        SCOPED_TRACE(row.what);
        const Command store = [&] {
            BUOPNU();
            BUSTOR(row.nm, row.ibr, row.code, row.a);
        };
        const auto seen = run_faults(store, [&](const Bytes& bulk, const Bytes&) { return store_state(bulk); });
        EXPECT_EQ(seen, (std::set<std::string>{"before", "before, free segments written",
                                               "before, new segments left unreachable"}));
    }
}

// A line that cannot be printed ends the run there: the writes that come before
// it are in the files, those after it are not.  The rename prints its close
// report before it writes the directory; INITIALIZE prints the new header's
// values before it writes; the copy writes its directory and header before its
// close report.
TEST_F(FaultInjection, OutputFailingAtALine) {
    struct Row {
        const char* input;
        const char* failing_line;  // the beginning of the line that fails
        bool copy_complete;        // NEWBULK as after the whole run; else absent or as before
        bool bulk_after;           // BULK as after the whole run; else as before
    };
    const Row rows[] = {
        {"R B,2\n", " BULK FILE CLOSED.", false, false},
        {"R B,2\n", " ENTER L, LA", false, true},  // the prompt after the command
        {"INITIALIZE\n100\n", " DIRECTORY-START", false, false},
        {"INITIALIZE\n100\n", " ENTER L, LA", false, true},
        {"C\n\n", " COMPRESSED BULK FILE CLOSED.", true, false},
        {"C\n\n", "1NAME", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.input) + " failing at \"" + row.failing_line + "\"");
        ASSERT_EQ(run(session(row.input), {}), 0);
        after_ = read_file("BULK");
        after_copy_ = read_file("NEWBULK");
        const std::string whole_output = output_;
        const std::size_t n = last_line_number(whole_output, row.failing_line);
        ASSERT_NE(n, 0u);
        EXPECT_EQ(run(session(row.input, n), {}), IO_ERROR_STATUS);
        EXPECT_EQ(report_, "I/O ERROR ON STANDARD OUTPUT: WRITE FAILED (Broken pipe)\n");
        // Exactly the lines before the failing one.
        EXPECT_EQ(output_, whole_output.substr(0, output_.size()));
        EXPECT_EQ(last_line_number(output_ + row.failing_line, row.failing_line), n);
        EXPECT_TRUE(read_file("BULK") == (row.bulk_after ? after_ : before_)) << "BULK";
        if (row.copy_complete)
            EXPECT_TRUE(read_file("NEWBULK") == after_copy_) << "NEWBULK";
        else
            EXPECT_NE(word_of(read_file("NEWBULK"), HEADER_RECORD, 5), SEGMENT_WORDS) << "NEWBULK passes for a copy";
    }
}

}  // namespace
}  // namespace vanto::testing
