#include "console/copy_store.hpp"

#include <algorithm>
#include <array>

#include "store/bucom.hpp"
#include "store/line_format.hpp"
#include "store/packed_time.hpp"
#include "store/record_file.hpp"
#include "store/record_key.hpp"
#include "store/run_end.hpp"
#include "store/word_mover.hpp"
#include "store/word_runs.hpp"

namespace vanto {
namespace {

// The flag outlives a copy, so without the reset in begin_copy a second copy in the same run would
// write data under the old header.
bool header_cleared = false;

// Word j of the record array; a word past the array's end counts as 0.
std::int32_t word(ConstWords A, std::int64_t j) { return A.holds(j) ? A(j) : 0; }

// Every data segment of the copy goes through here.
void write_segment(std::int64_t segment, ConstWords words) {
    if (!header_cleared) {
        header_cleared = true;
        recfile::write(COPY_UNIT, HEADER_RECORD, std::array<std::int32_t, HEADER_WORDS>{});
    }
    recfile::write(COPY_UNIT, segment, words);
}

struct Kind {
    bool series;
    std::int32_t S;  // point length of a series
    std::int64_t L;  // length of a plain record
};

Kind kind_of(std::int32_t ICODE, ConstWords A) {
    if (is_series_for_writers(ICODE)) return {true, point_stride(ICODE), 0};
    if (ICODE != 1) return {false, 0, word(A, 1)};
    if (word(A, 1) == 5) {
        // The product is taken unsigned because signed overflow is undefined; A(2) = 4096 gives
        // 81920 / 4096 + 45 = 65. A product that turns negative can give a length below 1, which
        // STC treats as empty.
        const auto product = static_cast<std::int32_t>(20u * static_cast<std::uint32_t>(word(A, 2)));
        return {false, 0, product / 4096 + 45};
    }
    return {false, 0, word(A, 2) % 4096};
}

void remove_entry(std::int32_t I) {
    WordSpan budir = BUCOM.budir();
    // With three entries DIRECTORY-USED is 13; removing I = 5 moves N = 4 words from 9..12 to 5..8
    // and leaves 9. N is 0 for the last entry.
    const std::int32_t N = BUCOM.DIRECTORY_USED - I - ENTRY_WORDS;
    if (N > 0) DAMOVE(4, N, budir.range(I + ENTRY_WORDS, I + ENTRY_WORDS + N - 1), budir.range(I, I + N - 1));
    BUCOM.DIRECTORY_USED -= ENTRY_WORDS;
}

void trace(const char* what, std::int64_t segment, std::int32_t i) {
    if (ITRACE == 0) return;
    const Name nm = entry_name(i);
    print(" TRACE STC ", what, "; IAD,NM,IBR=", I(5, segment), X(1), A8(nm.first, nm.second), I(11, entry_code(i)));
}

void record_id_line(std::int32_t i, std::int32_t ICODE, std::int64_t L, int length_width) {
    const Name nm = entry_name(i);
    print(" ID=", A8(nm.first, nm.second), I(5, entry_code(i)), ", VANTO RECORD CODE=", I(4, ICODE),
          ", RECORD LENGTH=", I(length_width, L));
}

void store_plain(std::int32_t& NEXTC, std::int32_t i, std::int32_t ICODE, ConstWords A, std::int64_t L) {
    // A length from the record's own first word that passes the array which
    // holds the record says more than was read: a damaged word, which would
    // otherwise fill the copy with words that belong to no record.
    if (ICODE != 1 && L > A.size()) {
        print(" *** ERROR - STC; RECORD LENGTH EXCEEDS ITS ARRAY OF", I(11, A.size()), " WORDS.");
        record_id_line(i, ICODE, L, 11);
        error_stop(10);
    }
    const std::int32_t lrecl = BUCOM.LRECL;
    const std::int64_t n = plain_segments(L, lrecl);
    const std::int32_t F = NEXTC;
    const std::int64_t raised = F + n;
    if (raised > BUCOM.CAPACITY) {
        print(" *** ERROR - STC; EXCEEDED BULK-FILE CAPACITY.", " ATTEMPTING TO WRITE RECORD", I(6, raised));
        record_id_line(i, ICODE, L, 6);
        error_stop(10);
    }
    NEXTC = static_cast<std::int32_t>(raised);

    std::array<std::int32_t, SEGMENT_WORDS> first;
    WordSpan seg = first;
    seg(1) = static_cast<std::int32_t>(L);
    seg(2) = code_word(ICODE);
    for (std::int32_t k = 1; k <= lrecl - 2; ++k) seg(k + 2) = word(A, k);
    write_segment(F, first);

    // With LRECL 740 and L = 1000, n is 2: the first segment took A(1..738) and the run starts at
    // A(739). write_segment has cleared the header by then, so write_run need not.
    if (L >= lrecl - 1) {
        // Segment F + k holds A(k * LRECL - 1 .. (k + 1) * LRECL - 2).
        const std::int64_t from = lrecl - 1, to = std::min(n * lrecl - 2, A.size());
        std::int64_t k = 1;
        if (to >= from) {
            write_run(COPY_UNIT, std::int64_t{F} + 1, A.range(from, to));
            k += (to - from + lrecl) / lrecl;
        }
        for (; k <= n - 1; ++k) write_segment(std::int64_t{F} + k, ConstWords{});  // past the array: zeros
    }
    BUCOM.BUNWR += 1;
    BUCOM.budir()(i + 3) = F;
    trace("CLEAR COPY", F, i);
}

void date_reversal(std::int64_t k, std::int32_t before, std::int32_t time) {
    UnpackedTime a, b;
    TMUNPK(before, a);
    TMUNPK(time, b);
    print(" RECORD TRUNCATED BY DATE REVERSAL AT WORD", I(5, k));
    print(" DATES=", I(4, a[0]), I(3, a[1]), I(2, a[2]), I(2, a[3]), I(2, a[4]), I(4, b[0]), I(3, b[1]), I(2, b[2]),
          I(2, b[3]), I(2, b[4]));
}

void store_series(std::int32_t& NEXTC, std::int32_t I, ConstWords A, std::int32_t S) {
    const std::int32_t lrecl = BUCOM.LRECL;
    WordSpan seg = BUCOM.segbuf();
    // The last point lies whole within A(1) and within the array.
    const std::int64_t last = std::min<std::int64_t>(A(1), A.size()) - S + 1;
    BUCOM.BUNWR += 1;
    BUCOM.budir()(I + 3) = NEXTC;

    std::int64_t k = TS_FIRST_POINT;
    std::int32_t stored = 0;  // the time just stored
    bool truncated = false;
    for (;;) {
        // The points from k that the segment has room for, up to the first
        // whose time does not rise; the first of them was checked before.
        const std::int64_t room = std::min<std::int64_t>((lrecl - 1) / 2, (last - k) / S + 1);
        std::int64_t n = 1;
        while (n < room && A(k + n * S) > A(k + (n - 1) * S)) ++n;
        if (S == 2 && k + 2 * n - 1 <= A.size()) {
            std::copy_n(&A(k), 2 * n, &seg(3));
        } else {
            for (std::int64_t j = 0; j < n; ++j) {
                seg(3 + 2 * j) = word(A, k + j * S);
                seg(4 + 2 * j) = word(A, k + j * S + 1);
            }
        }
        stored = word(A, k + (n - 1) * S);
        k += n * S;
        if (n < room) {
            date_reversal(k, stored, A(k));
            truncated = true;
        }
        seg(1) = static_cast<std::int32_t>(2 + 2 * n);  // LAST-WORD
        seg(2) = NEXTC + 1;
        write_segment(NEXTC, seg);
        NEXTC += 1;
        if (truncated || k > last) break;
        if (A(k) <= stored) {
            date_reversal(k, stored, A(k));
            break;
        }
    }
    seg(2) = 0;
    write_segment(NEXTC - 1, seg);
    trace("UPDATE", NEXTC - 1, I);
}

}  // namespace

void begin_copy() { header_cleared = false; }

void STC(std::int32_t& NEXTC, const std::int32_t& I, std::int32_t ICODE, ConstWords A) {
    const Kind kind = kind_of(ICODE, A);
    // store_series stores its first point before any test, so a series without one must not reach
    // it.
    if (kind.series ? word(A, 1) < TS_FIRST_POINT : kind.L < 1) {
        remove_entry(I);
        return;
    }
    if (kind.series)
        store_series(NEXTC, I, A, kind.S);
    else
        store_plain(NEXTC, I, ICODE, A, kind.L);
}

}  // namespace vanto
