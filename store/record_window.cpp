#include "store/record_window.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "store/bucom.hpp"
#include "store/date_block.hpp"
#include "store/line_format.hpp"
#include "store/record_file.hpp"
#include "store/run_end.hpp"
#include "store/word_runs.hpp"

namespace vanto {
namespace {

[[noreturn]] void not_a_series(const Reader& reader, const WindowRequest& r, std::int32_t word2) {
    print(" BULK-FILE RECORD IS NOT A TIME-SERIES, AS REQUESTED");
    print(" BY ", reader.routine, " COMMAND. BULK              VANTO");
    print(X(18), A8(r.NM.first, r.NM.second), I(10, r.IBR), X(1), A8(r.VNM.first, r.VNM.second), I(4, r.ICODE),
          I(4, r.ITAG));
    print(" 2ND WORD OF BULK RECORD IS", I(11, word2));
    error_stop(10);
}

[[noreturn]] void chain_does_not_end(const WindowRequest& r, std::int64_t segments) {
    print(" ***ERROR BULK-FILE ON FT18F001 TIME-SERIES CHAIN DOES NOT END;");
    print(" BULK ", A8(r.NM.first, r.NM.second), I(11, r.IBR), " LINKS MORE THAN", I(11, segments), " SEGMENTS.");
    error_stop(10);
}

// The segments of one chain walk, read into SEGBUF.  A sound chain visits each
// segment once, so a walk that reads more segments than the file holds loops.
// A loop is also caught as soon as the walk comes round again, Brent's way: it
// remembers where it stood at each power of two of its reads, and a read that
// finds it there again can only go round for ever.  That takes at most three
// times the reads of the chain and its loop, where the bound alone would take
// as many reads as the file has records (a sparse file of terabytes has
// hundreds of millions).  Where the walk stands is the segment and what the
// walk's next decision depends on besides: `context`, the last time taken
// into the array, or NOT_TAKING while no point is taken.
class ChainWalk {
public:
    static constexpr std::int64_t NOT_TAKING = INT64_MIN;

    explicit ChainWalk(const WindowRequest& r) : r_(r), limit_(recfile::record_count(BUCOM.BUNIT)) {}

    ConstWords read(std::int32_t segment, std::int64_t context = NOT_TAKING) {
        if (++reads_ > limit_ || (reads_ > 1 && segment == mark_segment_ && context == mark_context_))
            chain_does_not_end(r_, limit_);
        if (reads_ == next_mark_) {
            mark_segment_ = segment;
            mark_context_ = context;
            next_mark_ *= 2;
        }
        recfile::read(BUCOM.BUNIT, segment, BUCOM.segbuf(), recfile::CHAIN_GOES_ON);
        return BUCOM.segbuf();
    }

private:
    const WindowRequest& r_;
    std::int64_t limit_;
    std::int64_t reads_ = 0;
    std::int32_t mark_segment_ = 0;
    std::int64_t mark_context_ = NOT_TAKING;
    std::int64_t next_mark_ = 1;
};

// The whole pairs of a series segment: those that LAST-WORD claims and the
// segment holds.  Pair j has its TIME at word 2j + 1, its VALUE after it.
std::int32_t pairs_of(ConstWords seg) {
    const std::int32_t n = std::min(seg(1), BUCOM.LRECL);
    return n < 4 ? 0 : (n - 2) / 2;
}
std::int32_t time_of(ConstWords seg, std::int32_t j) { return seg(2 * j + 1); }

// The start pair: the first whose time reaches IT1, or the pair before it when
// that is not the first pair and its time is not IT1 itself; the last pair when
// no time reaches IT1.
std::int32_t start_pair(ConstWords seg, std::int32_t p, std::int32_t it1) {
    std::int32_t j = 1;
    while (j <= p && time_of(seg, j) < it1) ++j;
    if (j > 1 && (j > p || time_of(seg, j) != it1)) --j;
    return j;
}

}  // namespace

WordSpan array_with_room(const Reader& reader, const ArrayRoom& room, std::int64_t n) {
    WordSpan a = room(n);
    if (a.size() < n) {
        print(" ***ERROR BULK-FILE RECORD DOES NOT FIT THE ARRAY OF ", reader.routine, ";");
        print(" WORDS NEEDED=", I(11, n), ", ARRAY HOLDS=", I(11, a.size()));
        error_stop(10);
    }
    return a;
}

void read_series_window(const Reader& reader, const WindowRequest& r, std::int32_t IAD, const ArrayRoom& room) {
    const std::int32_t S = point_stride(r.ICODE);
    WordSpan A = array_with_room(reader, room, TS_HEADER_WORDS);
    A(1) = TS_HEADER_WORDS;
    A(2) = 0;
    A(3) = TMCOM.ITNOW;
    A(4) = reader.mark;
    A(5) = r.VNM.first;
    A(6) = r.VNM.second;
    A(7) = series_type(r.ICODE);

    // The start segment: the first whose last time reaches IT1.
    ChainWalk walk(r);
    ConstWords seg = walk.read(IAD);
    std::int32_t p;
    for (;;) {
        if (seg(2) < 0) not_a_series(reader, r, seg(2));
        p = pairs_of(seg);
        if (p >= 1 && time_of(seg, p) >= r.IT1) break;
        if (seg(2) == 0) return;
        seg = walk.read(seg(2));
    }
    if (r.IT2 < time_of(seg, 1)) return;

    // The points, segment by segment, up to the first at or after IT2.  Links
    // are followed from here on without a test of word 2.
    std::int32_t first = start_pair(seg, p, r.IT1);
    for (;;) {
        if (p >= 1) {
            std::int32_t last = first;
            while (last < p && time_of(seg, last) < r.IT2) ++last;
            std::int64_t a1 = A(1);
            A = array_with_room(reader, room, a1 + std::int64_t{S} * (last - first + 1));
            if (S == 2) {
                const std::int64_t words = 2 * std::int64_t{last - first + 1};
                std::copy_n(&seg(2 * first + 1), words, &A(a1 + 1));
                a1 += words;
            } else {
                for (std::int32_t j = first; j <= last; ++j) {
                    A(a1 + 1) = time_of(seg, j);
                    A(a1 + 2) = seg(2 * j + 2);
                    A(a1 + 3) = r.ITAG;
                    a1 += S;
                }
            }
            A(1) = static_cast<std::int32_t>(a1);
        }
        if (r.IT2 <= A(A(1) - S + 1)) return;
        if (seg(2) == 0) return;
        seg = walk.read(seg(2), A(A(1) - S + 1));
        p = pairs_of(seg);
        first = start_pair(seg, p, r.IT1);
    }
}

void read_plain_record(const Reader& reader, std::int32_t IAD, const ArrayRoom& room) {
    const std::int32_t lrecl = BUCOM.LRECL;
    std::array<std::int32_t, SEGMENT_WORDS> segment;
    recfile::read(BUCOM.BUNIT, IAD, segment);
    const std::int32_t L = segment[0];
    if (L >= lrecl - 1) {
        const std::int64_t last = std::int64_t{IAD} + plain_segments(L, lrecl) - 1;
        const std::int64_t held = recfile::record_count(BUCOM.BUNIT);
        if (last > held)
            io_error(recfile::file_name(BUCOM.BUNIT), held + 1, "RECORD LIES BEYOND THE END OF THE FILE");
    }
    WordSpan A = array_with_room(reader, room, std::max(L, lrecl - 2));
    for (std::int32_t k = 1; k <= lrecl - 2; ++k) A(k) = segment[static_cast<std::size_t>(k) + 1];
    if (L >= lrecl - 1) BUREAD(IAD + 1, L - lrecl + 2, A.from(lrecl - 1));
}

}  // namespace vanto
