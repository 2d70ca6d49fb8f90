#include "store/word_runs.hpp"

#include <algorithm>

#include "store/bucom.hpp"
#include "store/line_format.hpp"
#include "store/record_file.hpp"
#include "store/run_end.hpp"

namespace vanto {
namespace {

void check_fits(const char* routine, std::int32_t n, std::int64_t room) {
    if (n <= room) return;
    print(" *** ERROR - ", routine, "; A RUN OF", I(11, n), " WORDS DOES NOT FIT ITS ARRAY OF", I(11, room),
          " WORDS.");
    error_stop(10);
}

// Calls transfer(record, words, following) once a segment, `following` the
// segments of the run after it.
template <class Words, class Transfer>
void for_each_segment(std::int64_t iseg, Words a, Transfer transfer) {
    // The opens admit only files of SEGMENT_WORDS to a segment; before any open
    // the block holds 0, and a run then goes a word at a time rather than hang.
    const std::int64_t lrecl = std::max<std::int64_t>(BUCOM.LRECL, 1);
    const std::int64_t segments = (a.size() + lrecl - 1) / lrecl;
    for (std::int64_t j = 0; j < segments; ++j) {
        const std::int64_t i1 = 1 + j * lrecl;
        transfer(iseg + j, a.range(i1, std::min(i1 + lrecl - 1, a.size())), segments - 1 - j);
    }
}

}  // namespace

void read_run(std::int32_t unit, std::int64_t iseg, WordSpan a) {
    // The run is read whole, so its segments may come in one transfer.
    for_each_segment(iseg, a, [&](std::int64_t record, WordSpan words, std::int64_t following) {
        recfile::read(unit, record, words, following);
    });
}

void write_run(std::int32_t unit, std::int64_t iseg, ConstWords a) {
    for_each_segment(iseg, a, [&](std::int64_t record, ConstWords words, std::int64_t) {
        recfile::write(unit, record, words);
    });
}

void BUREAD(std::int32_t ISEG, std::int32_t N, WordSpan A) {
    if (N <= 0) return;
    check_fits("BUREAD", N, A.size());
    read_run(BUCOM.BUNIT, ISEG, A.range(1, N));
}

void BURITE(std::int32_t ISEG, std::int32_t N, ConstWords A) {
    if (N <= 0) return;
    check_fits("BURITE", N, A.size());
    write_run(BUCOM.BUNIT, ISEG, A.range(1, N));
}

}  // namespace vanto
