#include "store/record_store.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "store/bucom.hpp"
#include "store/bulk_open.hpp"
#include "store/directory_lookup.hpp"
#include "store/line_format.hpp"
#include "store/record_file.hpp"
#include "store/run_end.hpp"
#include "store/series_merge.hpp"
#include "store/word_runs.hpp"

namespace vanto {
namespace {

// A plain record's length by the code 1 rule: A(2) rem 4096, with the sign of
// A(2), or 45 + 20 * A(2) / 4096 for a multiple of 4096.
std::int32_t code_one_length(std::int32_t a2) {
    const std::int32_t rest = a2 % 4096;
    return rest != 0 ? rest : 45 + 20 * (a2 / 4096);
}

std::string key_words(const Name& NM, std::int32_t IBR) { return join(A8(NM.first, NM.second), I(5, IBR)); }

[[noreturn]] void not_opened() {
    print(" ***ERROR BULK-FILE ON FT18F001 HAS NOT BEEN OPENED");
    print(" PRIOR TO THIS CALL TO BUSTOR.");
    error_stop(10);
}

[[noreturn]] void array_too_short(std::int64_t needed, std::int64_t held) {
    print(" *** ERROR - BUSTOR; A RECORD OF", I(11, needed), " WORDS DOES NOT FIT ITS ARRAY OF", I(11, held),
          " WORDS.");
    error_stop(10);
}

[[noreturn]] void could_not_add(std::string_view why, const Name& NM, std::int32_t IBR, std::int32_t ICODE) {
    print(why);
    print(" COULD NOT ADD ", key_words(NM, IBR), ", (VANTO RECORD CODE=", I(4, ICODE), ")");
    error_stop(10);
}

// The record's first n words must be in the array.
void need_words(ConstWords A, std::int64_t n) {
    if (A.size() < n) array_too_short(n, A.size());
}

// What the store relies on beyond what the load checks: entries of four words
// from BUDIR(1), and data segments after the header and the directory records,
// which a store would otherwise write over.
void check_file_shape() {
    require_whole_entries();
    // The continuation records carry BUDIR(LRECL .. DIRECTORY-USED), LRECL words each.
    std::int64_t last = BUCOM.DIRECTORY_START;
    if (BUCOM.DIRECTORY_USED >= BUCOM.LRECL) last += BUCOM.DIRECTORY_USED / BUCOM.LRECL;
    if (BUCOM.NEXT_SEGMENT <= std::max<std::int64_t>(last, HEADER_RECORD))
        refuse_bulk_file("NEXT-SEGMENT", BUCOM.NEXT_SEGMENT);
}

// The directory index of the key's entry; a new key gets an entry in key order
// with IAD 0.  The raised length is tested before a word moves, so the move
// stays inside BUDIR whatever DIRECTORY-LENGTH the header holds.
std::int32_t directory_entry(const Name& NM, std::int32_t IBR, std::int32_t ICODE) {
    std::int32_t I;
    BUFIND(NM, IBR, I);
    if (I > 0) return I;
    const std::int64_t used = BUCOM.DIRECTORY_USED + std::int64_t{ENTRY_WORDS};
    if (used > BUCOM.DIRECTORY_LENGTH || used > BUDIR_WORDS)
        could_not_add(join(" *** ERROR - BUSTOR; DIRECTORY IS TOO LONG FOR", " THIS VERSION OF VANTO-8. LENGTH=",
                           vanto::I(6, used)),
                      NM, IBR, ICODE);
    WordSpan budir = BUCOM.budir();
    if (I == 0) {
        I = BUCOM.DIRECTORY_USED;
    } else {
        I = -I;
        for (std::int32_t k = BUCOM.DIRECTORY_USED; k >= I; --k) budir(k + ENTRY_WORDS) = budir(k);
    }
    BUCOM.DIRECTORY_USED = static_cast<std::int32_t>(used);
    budir(I) = NM.first;
    budir(I + 1) = NM.second;
    budir(I + 2) = IBR;
    budir(I + 3) = 0;
    return I;
}

// Step 7 for a plain record of L words.
void write_plain(std::int32_t I, const Name& NM, std::int32_t IBR, std::int32_t ICODE, std::int32_t L,
                 ConstWords A) {
    const std::int32_t lrecl = BUCOM.LRECL;
    const std::int32_t IAD = take_segments(plain_segments(L, lrecl), NM, IBR, ICODE, L);
    std::array<std::int32_t, SEGMENT_WORDS> first{};
    first[0] = L;
    first[1] = code_word(ICODE);
    for (std::int32_t k = 1; k <= lrecl - 2 && k <= A.size(); ++k) first[static_cast<std::size_t>(k) + 1] = A(k);
    recfile::write(BUCOM.BUNIT, IAD, first);
    if (L >= lrecl - 1) write_run(BUCOM.BUNIT, std::int64_t{IAD} + 1, A.range(lrecl - 1, L));
    BUCOM.BUNWR += 1;
    BUCOM.budir()(I + 3) = IAD;
    if (ITRACE != 0)
        print(" TRACE BUSTOR CLEAR COPY; IAD,NM,IBR=", vanto::I(5, IAD), X(1), A8(NM.first, NM.second),
              vanto::I(11, IBR));
}

}  // namespace

std::int32_t take_segments(std::int64_t n, const Name& NM, std::int32_t IBR, std::int32_t ICODE,
                           std::int64_t length) {
    const std::int64_t raised = BUCOM.NEXT_SEGMENT + n;
    if (raised > BUCOM.CAPACITY) {
        print(" *** ERROR - BUSTOR; EXCEEDED BULK-FILE CAPACITY.", " ATTEMPTING TO WRITE RECORD", I(6, raised));
        print(" ID=", key_words(NM, IBR), ", VANTO RECORD CODE=", I(4, ICODE), ", RECORD LENGTH=", I(6, length));
        error_stop(10);
    }
    const std::int32_t first = BUCOM.NEXT_SEGMENT;
    BUCOM.NEXT_SEGMENT = static_cast<std::int32_t>(raised);
    return first;
}

void BUSTOR(const Name& NM, std::int32_t IBR, std::int32_t ICODE, ConstWords A) {
    // Kind and length, from ICODE alone; an empty record ends the call at once.
    const bool series = is_series_for_writers(ICODE);
    std::int32_t L = 0;
    if (series) {
        need_words(A, 1);
        if (A(1) < TS_HEADER_WORDS + point_stride(ICODE)) return;
    } else {
        need_words(A, ICODE == 1 ? 2 : 1);
        L = ICODE == 1 ? code_one_length(A(2)) : A(1);
        if (L <= 0) return;
    }

    if (!bulk_opened()) not_opened();
    if (ICODE < 0)
        could_not_add(" *** ERROR - BUSTOR; A VANTO RECORD CODE MAY NOT BE NEGATIVE.", NM, IBR, ICODE);
    need_words(A, series ? A(1) : L);

    // What the call writes is gathered into transfers, and is in the file
    // when it returns.
    const recfile::Gathering gathering;
    load_header_and_directory();
    check_file_shape();
    const std::int32_t I = directory_entry(NM, IBR, ICODE);
    if (series)
        merge_series(I, NM, IBR, ICODE, A);
    else
        write_plain(I, NM, IBR, ICODE, L, A);

    if (BUCOM.DIRECTORY_START != DIRECTORY_RECORD) {
        print(" BUSTORE ERROR; DIRECTORY POINTER NOT = 2. IBUDRC=", vanto::I(11, BUCOM.DIRECTORY_START));
        error_stop(10);
    }
    write_header_record(BUCOM.BUNIT, BUCOM.NEXT_SEGMENT);
    write_directory_records(BUCOM.BUNIT, BUCOM.DIRECTORY_START);
}

}  // namespace vanto
