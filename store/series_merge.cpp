#include "store/series_merge.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "store/bucom.hpp"
#include "store/line_format.hpp"
#include "store/packed_time.hpp"
#include "store/record_file.hpp"
#include "store/record_store.hpp"
#include "store/run_end.hpp"

namespace vanto {
namespace {

// The call's own state: its key for the messages, and the segment appended last
// as it was written, for the final rewrite with CHAIN-LINK 0.
struct Merge {
    Name NM;
    std::int32_t IBR;
    std::int32_t ICODE;
    std::int32_t length;  // A(1), the capacity message's last item
    std::int32_t last_segment = 0;
    std::array<std::int32_t, SEGMENT_WORDS> last_written{};
};

constexpr std::int32_t FIRST_PAIR = 3;  // word of a segment's first TIME

std::int32_t last_word() { return BUCOM.SEGBUF[0]; }
std::int32_t chain_link() { return BUCOM.SEGBUF[1]; }

// A segment of the stored chain, which may go on after it.
void read_segment(std::int32_t seg) { recfile::read(BUCOM.BUNIT, seg, BUCOM.segbuf(), recfile::CHAIN_GOES_ON); }

// The buffer as the next segment of the new chain, linked to the one after it.
void append(Merge& m) {
    const std::int32_t seg = take_segments(1, m.NM, m.IBR, m.ICODE, m.length);
    BUCOM.SEGBUF[1] = seg + 1;
    recfile::write(BUCOM.BUNIT, seg, BUCOM.segbuf());
    m.last_segment = seg;
    m.last_written = BUCOM.SEGBUF;
}

[[noreturn]] void unsound(const Merge& m, std::int64_t seg, const std::string& why) {
    print(" *** ERROR - BUSTOR; STORED RECORD IS NOT A SOUND TIME-SERIES.");
    print(" ID=", A8(m.NM.first, m.NM.second), I(5, m.IBR), ", VANTO RECORD CODE=", I(4, m.ICODE), ", SEGMENT",
          I(11, seg));
    print(why);
    error_stop(10);
}

// Walks the stored chain from OLD once before anything is written.  Every
// segment it accepts lies below NEXT-SEGMENT, so the appends of the merge, at
// NEXT-SEGMENT and after, never overwrite a segment that the merge reads.
void check_old_chain(const Merge& m, std::int32_t OLD) {
    const std::int64_t in_use =
        std::min<std::int64_t>(recfile::record_count(BUCOM.BUNIT), std::int64_t{BUCOM.NEXT_SEGMENT} - 1);
    WordSpan buf = BUCOM.segbuf();
    std::int64_t visited = 0;
    bool any = false;
    std::int32_t before = 0;
    // A segment that comes round again is a loop; the walk remembers where it
    // stood at each power of two of its reads (Brent's way), so that a loop of
    // segments without a point is found in a few reads, not in as many as a
    // sparse file of terabytes has records.  Where it stands: the segment, and
    // the last time seen (none before the first point).
    std::int64_t mark_segment = 0, mark_time = 0, next_mark = 1;
    for (std::int64_t seg = OLD; seg != 0; seg = chain_link()) {
        if (seg < 1 || seg > in_use) unsound(m, seg, " NO SUCH SEGMENT IN USE IN THE FILE.");
        const std::int64_t time = any ? std::int64_t{before} : std::int64_t{INT32_MIN} - 1;
        if (++visited > in_use || (seg == mark_segment && time == mark_time))
            unsound(m, seg, " CHAIN IS LONGER THAN THE FILE.");
        if (visited == next_mark) {
            mark_segment = seg;
            mark_time = time;
            next_mark *= 2;
        }
        read_segment(static_cast<std::int32_t>(seg));
        if (chain_link() < 0) unsound(m, seg, join(" 2ND WORD OF BULK RECORD IS", I(11, chain_link())));
        const std::int32_t n = last_word();
        if (n < 2 || n > BUCOM.LRECL || n % 2 != 0) unsound(m, seg, join(" LAST-WORD IS", I(11, n)));
        for (std::int32_t k = FIRST_PAIR; k < n; k += 2) {
            if (any && buf(k) <= before) unsound(m, seg, join(" TIMES DO NOT INCREASE AT WORD", I(4, k)));
            before = buf(k);
            any = true;
        }
    }
}

// Phase 1: the old segments before F.  Returns the segment at which phase 3
// begins, 0 when the old chain ended first.
std::int32_t keep_before(Merge& m, std::int32_t OLD, std::int32_t F) {
    WordSpan buf = BUCOM.segbuf();
    for (std::int32_t seg = OLD; seg != 0;) {
        read_segment(seg);
        const std::int32_t next = chain_link(), n = last_word();
        if (n > 2) {
            if (F > buf(n - 1)) {
                append(m);
            } else {
                if (F > buf(FIRST_PAIR)) {
                    std::int32_t k = FIRST_PAIR;
                    while (buf(k) < F) k += 2;
                    buf(1) = k - 1;
                    append(m);
                }
                return seg;
            }
        }
        seg = next;
    }
    return 0;
}

void reversal_message(const Merge& m, std::int32_t before, std::int32_t after) {
    UnpackedTime t1, t2;
    TMUNPK(before, t1);
    TMUNPK(after, t2);
    auto date = [](const UnpackedTime& t) { return join(I(4, t[0]), I(3, t[1]), I(2, t[2]), I(2, t[3]), I(2, t[4])); };
    print(" ZBSTORE RECORD TRUNCATED BECAUSE OF DATE REVERSE.");
    print(" BULK-NAME BULK-CODE  DATES REVERSED");
    print(X(1), A8(m.NM.first, m.NM.second), I(11, m.IBR), date(t1), date(t2));
}

// Phase 2: the new points, up to a reversal.  Returns the last time stored.
std::int32_t put_new_points(Merge& m, ConstWords A, std::int32_t S, std::int32_t P) {
    WordSpan buf = BUCOM.segbuf();
    const std::int32_t full = BUCOM.LRECL;
    std::int32_t k = FIRST_PAIR;  // word of the next pair
    std::int32_t last = A(TS_FIRST_POINT);
    for (std::int32_t w = TS_FIRST_POINT; w <= P; w += S) {
        if (w > TS_FIRST_POINT && A(w) <= last) {
            reversal_message(m, last, A(w));
            break;
        }
        last = A(w);
        buf(k) = A(w);
        buf(k + 1) = A(w + 1);
        k += 2;
        if (k > full) {
            buf(1) = full;
            append(m);
            k = FIRST_PAIR;
        }
    }
    if (k > FIRST_PAIR) {
        buf(1) = k - 1;
        append(m);
    }
    return last;
}

// Phase 3: from the segment at which phase 1 stopped, the old pairs after Z.
void keep_after(Merge& m, std::int32_t seg, std::int32_t Z) {
    WordSpan buf = BUCOM.segbuf();
    while (seg != 0) {
        read_segment(seg);
        const std::int32_t next = chain_link(), n = last_word();
        if (n > 2 && buf(n - 1) > Z) {
            std::int32_t k = FIRST_PAIR;
            while (buf(k) <= Z) k += 2;
            if (k > FIRST_PAIR) {
                for (std::int32_t j = k; j <= n; ++j) buf(j - k + FIRST_PAIR) = buf(j);
                buf(1) = n - k + FIRST_PAIR;
            }
            append(m);
        }
        seg = next;
    }
}

}  // namespace

void merge_series(std::int32_t I, const Name& NM, std::int32_t IBR, std::int32_t ICODE, ConstWords A) {
    Merge m{NM, IBR, ICODE, A(1)};
    const std::int32_t S = point_stride(ICODE);
    // The whole points of A; the words after the last of them are no point.
    const std::int32_t P = TS_FIRST_POINT + ((A(1) - TS_HEADER_WORDS) / S - 1) * S;
    const std::int32_t F = A(TS_FIRST_POINT);

    WordSpan budir = BUCOM.budir();
    const std::int32_t OLD = budir(I + 3);
    check_old_chain(m, OLD);
    BUCOM.BUNWR += 1;
    budir(I + 3) = BUCOM.NEXT_SEGMENT;

    const std::int32_t resume = keep_before(m, OLD, F);
    const std::int32_t stored = put_new_points(m, A, S, P);
    // After a reversal the caller's last time can lie below the last one
    // stored; the bound never falls below that, so times keep rising.
    if (resume != 0) keep_after(m, resume, std::max(A(P), stored));

    m.last_written[1] = 0;
    recfile::write(BUCOM.BUNIT, m.last_segment, m.last_written);
    if (ITRACE != 0)
        print(" TRACE BUSTOR UPDATE; IAD,NM,IBR=", vanto::I(5, m.last_segment), X(1), A8(NM.first, NM.second),
              vanto::I(11, IBR));
}

}  // namespace vanto
