#include "store/directory_lookup.hpp"

#include "store/bucom.hpp"
#include "store/line_format.hpp"

namespace vanto {
namespace {

// Ends a look-up: the result, the hint, and the trace line.
void settle(const Name& NM, std::int32_t IBR, std::int32_t& out, std::int32_t result, std::int32_t hint) {
    out = result;
    BUCOM.BULAST = hint;
    if (ITRACE != 0) print(" TRACE BUFIND; NM,IBR,I=", A8(NM.first, NM.second), I(11, IBR), I(5, result));
}

}  // namespace

void BUFIND(const Name& NM, std::int32_t IBR, std::int32_t& I) { BUFIND(NM, IBR, I, compare_entry); }

void BUFIND(const Name& NM, std::int32_t IBR, std::int32_t& I, EntryCompare compare) {
    const std::int32_t U = BUCOM.DIRECTORY_USED;
    const std::int32_t last = U - 4;
    auto cmp = [&](std::int32_t k) { return compare(k, NM, IBR); };

    // The hint: the entry that the previous look-up ended on.
    const std::int32_t hint = BUCOM.BULAST;
    if (hint >= 1 && hint <= last && cmp(hint) == 0) return settle(NM, IBR, I, hint, hint);

    if (U < 5) return settle(NM, IBR, I, 0, last);

    const int first = cmp(1);
    if (first == 0) return settle(NM, IBR, I, 1, 1);
    if (first > 0) return settle(NM, IBR, I, -1, 1);

    if (U - 5 <= 0) return settle(NM, IBR, I, 0, last);
    const int end = cmp(last);
    if (end == 0) return settle(NM, IBR, I, last, last);
    if (end < 0) return settle(NM, IBR, I, 0, last);

    // Halving in whole entries while the bounds are more than five entries
    // apart; the entry at LO comes before the key, the one at HI after it.
    std::int32_t LO = 1, HI = last;
    for (;;) {
        const std::int32_t D = (HI - LO) / 2 / ENTRY_WORDS * ENTRY_WORDS;
        if (D < 12) break;
        const std::int32_t MID = LO + D;
        const int c = cmp(MID);
        if (c == 0) return settle(NM, IBR, I, MID, MID);
        (c < 0 ? LO : HI) = MID;
    }

    for (std::int32_t K = LO + ENTRY_WORDS; K < HI; K += ENTRY_WORDS) {
        const int c = cmp(K);
        if (c == 0) return settle(NM, IBR, I, K, K);
        if (c > 0) return settle(NM, IBR, I, -K, K);
    }
    settle(NM, IBR, I, -HI, HI);
}

}  // namespace vanto
