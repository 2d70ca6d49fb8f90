// DAMOVE, the word mover, and the error stop it makes on a bad word length.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>

#include "store/run_end.hpp"
#include "store/word_mover.hpp"
#include "tests/unit/store_state.hpp"

namespace vanto {
namespace {

class WordMover : public testing::StoreState {
protected:
    // BUDIR(k) = 1000 + k, a directory of 184 entries.
    void SetUp() override {
        // The base comes first because it resets BUCOM, which would wipe the fill below. Some
        // tests call SetUp again inside their loops to restore this directory for each case.
        StoreState::SetUp();
        for (std::int32_t k = 1; k <= BUDIR_WORDS; ++k) BUCOM.budir()(k) = 1000 + k;
        BUCOM.DIRECTORY_USED = 737;
    }
    static std::int32_t old(std::int32_t k) { return 1000 + k; }
};

// The delete's shift: the tail of a full directory one entry down, over
// overlapping words.
TEST_F(WordMover, DownwardShiftOverOverlappingWords) {
    WordSpan budir = BUCOM.budir();
    // Moves 183 entries, words 5 to 736, onto words 1 to 732. The order of copying matters:
    // working from the top down, word 732 would be overwritten before it was read for word 728.
    DAMOVE(4, 732, budir.from(5), budir.from(1));
    for (std::int32_t k = 1; k <= 732; ++k) ASSERT_EQ(budir(k), old(k + 4)) << k;
    // Words 733 to 736 keep their values, so the last entry moved now stands twice.
    for (std::int32_t k = 733; k <= BUDIR_WORDS; ++k) ASSERT_EQ(budir(k), old(k)) << k;
}

TEST_F(WordMover, CountsThatMoveNothingOrOneEntry) {
    struct Case {
        std::int32_t n;
        std::int32_t moved;
    };
    // Zero and negative counts must leave all of hold alone. With n = 1 it becomes 1009, -2, -3,
    // -4, because source word 9 holds 1009.
    for (const Case c : {Case{0, 0}, Case{-1, 0}, Case{INT_MIN, 0}, Case{1, 1}, Case{4, 4}}) {
        SCOPED_TRACE(c.n);
        SetUp();
        std::array<std::int32_t, 4> hold{-1, -2, -3, -4};
        DAMOVE(4, c.n, BUCOM.budir().from(9), hold);
        for (std::int32_t k = 1; k <= 4; ++k)
            EXPECT_EQ(hold[static_cast<std::size_t>(k - 1)], k <= c.moved ? old(8 + k) : -k);
    }
}

TEST_F(WordMover, WordLengthOtherThanFourStopsWithCode16) {
    struct Case {
        std::int32_t iwl, n;
        const char* lines;
    };
    // The length prints in two columns and the count in five, so 100 shows as ** and 123456 as
    // *****. The case of length -1 with -5 words must stop too, although with length 4 a negative
    // count simply moves nothing.
    const Case cases[] = {
        {8, 12,
         " DAMOVE (PORTABLE VERSION) CALLED WITH WORD LENGTH= 8; WORD LENGTH MUST BE 4 BYTES FOR THIS VERSION.\n"
         " DAMOVE CALL WAS FOR    12 WORDS.\n"},
        {100, 732,
         " DAMOVE (PORTABLE VERSION) CALLED WITH WORD LENGTH=**; WORD LENGTH MUST BE 4 BYTES FOR THIS VERSION.\n"
         " DAMOVE CALL WAS FOR   732 WORDS.\n"},
        {-1, -5,
         " DAMOVE (PORTABLE VERSION) CALLED WITH WORD LENGTH=-1; WORD LENGTH MUST BE 4 BYTES FOR THIS VERSION.\n"
         " DAMOVE CALL WAS FOR    -5 WORDS.\n"},
        {0, 123456,
         " DAMOVE (PORTABLE VERSION) CALLED WITH WORD LENGTH= 0; WORD LENGTH MUST BE 4 BYTES FOR THIS VERSION.\n"
         " DAMOVE CALL WAS FOR ***** WORDS.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iwl);
        SetUp();
        WordSpan budir = BUCOM.budir();
        // Stays -1 if DAMOVE returns normally, so a missing stop fails the status check.
        int status = -1;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        try {
            DAMOVE(c.iwl, c.n, budir.from(5), budir.from(1));
        } catch (const RunEnded& end) {
            status = end.status;
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.lines);
        EXPECT_EQ(err, "16\n");
        EXPECT_EQ(status, 16);
        for (std::int32_t k = 1; k <= BUDIR_WORDS; ++k) ASSERT_EQ(budir(k), old(k)) << "moved word " << k;
    }
}

// A count that passes either array is refused before a word is moved.
TEST_F(WordMover, CountBeyondTheArraysStops) {
    std::array<std::int32_t, 4> hold{-1, -2, -3, -4};
    int status = -1;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    try {
        // The source has more than 5 words left but hold is one short. Even the 4 words that would
        // fit must stay unmoved, as the check of hold below requires.
        DAMOVE(4, 5, BUCOM.budir().from(9), hold);
    } catch (const RunEnded& end) {
        status = end.status;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "16\n");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              " DAMOVE (PORTABLE VERSION) CALLED FOR MORE WORDS THAN ITS ARRAYS HOLD.\n"
              " DAMOVE CALL WAS FOR     5 WORDS.\n");
    EXPECT_EQ(status, 16);
    EXPECT_EQ(hold, (std::array<std::int32_t, 4>{-1, -2, -3, -4}));
    // Without this reset, the 16 left from the first stop would satisfy the second status check
    // even if nothing was thrown.
    status = -1;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    try {
        // Here the source is the short one: starting at word 9 it holds 737 words, while the
        // destination, starting at word 5, holds 741.
        DAMOVE(4, 738, BUCOM.budir().from(9), BUCOM.budir().from(5));  // SRC holds 737 words
    } catch (const RunEnded& end) {
        status = end.status;
    }
    ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 16);
    for (std::int32_t k = 1; k <= BUDIR_WORDS; ++k) ASSERT_EQ(BUCOM.budir()(k), old(k)) << k;
}

// The error stop in process: the code as the one line on standard error, then
// the end handler with the code as the status.
TEST_F(WordMover, ErrorStopWritesTheCodeAndEnds) {
    for (int code : {10, 16}) {
        int status = -1;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        try {
            error_stop(code);
        } catch (const RunEnded& end) {
            status = end.status;
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::to_string(code) + "\n");
        // The stop itself adds nothing to standard output, so the message lines expected in the
        // tests above are DAMOVE's own.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(status, code);
    }
}

}  // namespace
}  // namespace vanto
