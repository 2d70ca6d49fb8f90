#include "console/copy_finish.hpp"

#include <array>

#include "store/bucom.hpp"
#include "store/bulk_open.hpp"
#include "store/line_format.hpp"
#include "store/record_key.hpp"
#include "store/run_end.hpp"
#include "store/word_mover.hpp"

namespace vanto {
namespace {

std::array<std::int32_t, ENTRY_WORDS> saved_entry;

WordSpan entry(std::int32_t k) { return BUCOM.budir().range(k, k + ENTRY_WORDS - 1); }

// Entry a against entry b: <0 when a comes first.
int compare(std::int32_t a, std::int32_t b) {
    return compare_keys(entry_name(a), entry_code(a), entry_name(b), entry_code(b));
}

// Drops entry i; false when it was the last one, which ends the sort.
bool delete_entry(std::int32_t i) {
    const Name nm = entry_name(i);
    print(" EQUAL ENTRY DELETED: ", A8(nm.first, nm.second), I(10, entry_code(i)));
    const std::int32_t after = BUCOM.DIRECTORY_USED - ENTRY_WORDS - i;
    BUCOM.DIRECTORY_USED -= ENTRY_WORDS;
    if (after <= 0) return false;
    WordSpan budir = BUCOM.budir();
    DAMOVE(4, after, budir.range(i + ENTRY_WORDS, i + ENTRY_WORDS + after - 1), budir.range(i, i + after - 1));
    return true;
}

// Entry i to position j, the entries j .. i - 4 one entry up, from the top.
void insert_entry(std::int32_t i, std::int32_t j) {
    DAMOVE(4, ENTRY_WORDS, entry(i), saved_entry);
    for (std::int32_t m = i - ENTRY_WORDS; m >= j; m -= ENTRY_WORDS)
        DAMOVE(4, ENTRY_WORDS, entry(m), entry(m + ENTRY_WORDS));
    DAMOVE(4, ENTRY_WORDS, saved_entry, entry(j));
}

// An insertion sort in which a later entry equal to an earlier one is dropped.
// Before position i is compared, the entries before it are strictly ascending.
void sort_directory() {
    if (BUCOM.DIRECTORY_USED <= 1 + ENTRY_WORDS) return;
    std::int32_t i = 1 + ENTRY_WORDS;
    while (i <= BUCOM.DIRECTORY_USED - ENTRY_WORDS) {
        const int c = compare(i - ENTRY_WORDS, i);
        if (c < 0) {
            i += ENTRY_WORDS;
            continue;
        }
        if (c == 0) {
            if (!delete_entry(i)) return;
            continue;
        }
        std::int32_t j = 1;
        int cj = 1;
        for (; j <= i - ENTRY_WORDS; j += ENTRY_WORDS) {
            cj = compare(j, i);
            if (cj >= 0) break;
        }
        if (j > i - ENTRY_WORDS) {
            // Entry i - 4 comes after entry i, so the search cannot pass it
            // while the key order is a total order.
            print(" SUBR. CLC ERROR IN RODUZADO. I,J=", I(5, i), I(5, i));
            error_stop(10);
        }
        if (cj == 0) {
            if (!delete_entry(i)) return;
            continue;
        }
        insert_entry(i, j);
    }
}

}  // namespace

void CLC(const std::int32_t& NEXTC) {
    sort_directory();
    write_directory_records(COPY_UNIT, DIRECTORY_RECORD);
    write_header_record(COPY_UNIT, NEXTC);

    if (BUCOM.BUNWR > 0) BUCOM.BUNWR -= 1;
    print(" COMPRESSED BULK FILE CLOSED. THERE WERE", I(5, BUCOM.BUNWR), " WRITES,", " DIRECTORY IS",
          I(6, BUCOM.DIRECTORY_USED));
    print(" WORDS LONG (MAX IS ", I(6, BUCOM.DIRECTORY_LENGTH), "), AND", " FILE HAS ", I(6, NEXTC),
          " SEGMENTS USED (MAX IS", I(6, BUCOM.CAPACITY), ").");
    BUCOM.BUNWR = 0;
}

}  // namespace vanto
