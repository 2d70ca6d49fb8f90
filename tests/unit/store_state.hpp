// Fixtures for tests of the store and the console: the store block, the date
// block and the trace switch start as at program start, an error stop throws
// RunEnded instead of ending the process, and the clock is the system's again
// when the test is done; WorkDirectory adds a working directory of the test's
// own.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "store/bucom.hpp"
#include "store/console_io.hpp"
#include "store/date_block.hpp"
#include "store/record_file.hpp"
#include "store/record_key.hpp"
#include "store/run_end.hpp"

namespace vanto::testing {

class StoreState : public ::testing::Test {
protected:
    void SetUp() override {
        BUCOM = Bucom{};
        TMCOM = Tmcom{};
        ITRACE = 0;
        set_end_handler(throw_run_ended);
    }
    void TearDown() override {
        set_end_handler(nullptr);
        set_clock(nullptr);
        BUCOM = Bucom{};
        TMCOM = Tmcom{};
        ITRACE = 0;
    }
};

// StoreState in a fresh temporary working directory, every unit disconnected
// and no fault planned, so that a test can write files beside other test
// processes; the console is in memory (take_console_output).
class WorkDirectory : public StoreState {
protected:
    void SetUp() override {
        StoreState::SetUp();
        recfile::close_all_quietly();
        recfile::set_fault_plan({});
        home_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "roduzado_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::filesystem::current_path(dir_);
        use_memory_console("");
    }
    void TearDown() override {
        recfile::close_all_quietly();
        recfile::set_fault_plan({});
        use_standard_console();
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(dir_);
        StoreState::TearDown();
    }

private:
    std::filesystem::path home_, dir_;
};

// One directory entry as the tests write it.
struct Key {
    Name nm;
    std::int32_t ibr;
};

// The directory of BUCOM holds these entries in the order given (IAD = 14, 15,
// ...), DIRECTORY-USED = 4n + 1, and every later word of BUDIR the leftover 123.
inline void set_directory(const std::vector<Key>& entries) {
    BUCOM.BUDIR.fill(EMPTY_DIRECTORY_FILL);
    WordSpan budir = BUCOM.budir();
    std::int32_t k = 1;
    for (const Key& e : entries) {
        budir(k) = e.nm.first;
        budir(k + 1) = e.nm.second;
        budir(k + 2) = e.ibr;
        budir(k + 3) = FIRST_DATA_SEGMENT + (k - 1) / ENTRY_WORDS;
        k += ENTRY_WORDS;
    }
    BUCOM.DIRECTORY_USED = k;
}

}  // namespace vanto::testing
