// A fixture for tests of the store's in-memory routines: the store block, the
// date block and the trace switch start as at program start, an error stop
// throws RunEnded instead of ending the process, and the clock is the
// system's again when the test is done.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/bucom.hpp"
#include "store/date_block.hpp"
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
