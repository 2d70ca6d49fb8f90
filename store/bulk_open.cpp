/*
 * Moves the header and directory between the bulk file and BUCOM, which the load fills and the two
 * writers read back. Both opens run the same load and differ only in the write counter. The load
 * checks sizes before it uses them as array bounds, and a refusal does not return to its caller.
 */
#include "store/bulk_open.hpp"

#include <array>

#include "store/bucom.hpp"
#include "store/line_format.hpp"
#include "store/record_file.hpp"
#include "store/run_end.hpp"
#include "store/word_runs.hpp"

namespace vanto {
namespace {

void open_bulk(std::int32_t write_counter) {
    recfile::open(BULK_UNIT);
    // Set before the load, which reads through BUNIT; the two fields below change only once the
    // load has accepted the file.
    BUCOM.BUNIT = BULK_UNIT;
    load_header_and_directory();
    BUCOM.BULAST = 1;
    BUCOM.BUNWR = write_counter;
}

}  // namespace

void refuse_bulk_file(const char* what, std::int32_t value) {
    print(" ***ERROR BULK-FILE ON FT18F001 CANNOT BE HANDLED BY THIS VERSION;");
    print(" ", what, "=", I(11, value));
    error_stop(10);
}

void require_whole_entries() {
    // 9 (two entries) passes, since 8 % 4 is 0; 10 is refused.
    if ((BUCOM.DIRECTORY_USED - EMPTY_DIRECTORY_USED) % ENTRY_WORDS != 0)
        refuse_bulk_file("DIRECTORY-USED", BUCOM.DIRECTORY_USED);
}

void BUOPNU() { open_bulk(1); }
void BUOPNR() { open_bulk(0); }

void load_header_and_directory() {
    // Another program may have written the file since the last look.
    recfile::refresh(BUCOM.BUNIT);
    std::array<std::int32_t, HEADER_WORDS> header;
    recfile::read(BUCOM.BUNIT, HEADER_RECORD, header);
    BUCOM.DIRECTORY_START = header[1];
    BUCOM.DATA_START = header[2];
    BUCOM.FILE_TAG = header[3];
    BUCOM.LRECL = header[4];
    BUCOM.CAPACITY = header[5];
    BUCOM.NEXT_SEGMENT = header[6];
    BUCOM.DIRECTORY_LENGTH = header[7];
    // Must precede the copy loop below, which takes LRECL - 1 as its bound on two fixed arrays.
    if (BUCOM.LRECL != SEGMENT_WORDS) refuse_bulk_file("LRECL", BUCOM.LRECL);
    if (BUCOM.DIRECTORY_LENGTH > BUDIR_WORDS) refuse_bulk_file("DIRECTORY-LENGTH", BUCOM.DIRECTORY_LENGTH);

    std::array<std::int32_t, SEGMENT_WORDS> first;
    recfile::read(BUCOM.BUNIT, BUCOM.DIRECTORY_START, first);
    if (first[0] < EMPTY_DIRECTORY_USED || first[0] > BUDIR_WORDS) refuse_bulk_file("DIRECTORY-USED", first[0]);
    BUCOM.DIRECTORY_USED = first[0];
    WordSpan budir = BUCOM.budir();
    for (std::int32_t k = 1; k <= BUCOM.LRECL - 1; ++k) budir(k) = first[static_cast<std::size_t>(k)];
    // BUDIR(1) to BUDIR(739) came from the first record. A DIRECTORY-USED of 745 reads 6 more
    // words, into BUDIR(740) to BUDIR(745), the array's end.
    if (BUCOM.DIRECTORY_USED >= BUCOM.LRECL)
        BUREAD(BUCOM.DIRECTORY_START + 1, BUCOM.DIRECTORY_USED - BUCOM.LRECL + 1, budir.from(BUCOM.LRECL));
}

// BUCOM.NEXT_SEGMENT is neither used nor updated here.
void write_header_record(std::int32_t unit, std::int32_t next_segment) {
    const std::array<std::int32_t, HEADER_WORDS> header{
        HEADER_LENGTH,  BUCOM.DIRECTORY_START, BUCOM.DATA_START, BUCOM.FILE_TAG,
        BUCOM.LRECL,    BUCOM.CAPACITY,        next_segment,     BUCOM.DIRECTORY_LENGTH};
    recfile::write(unit, HEADER_RECORD, header);
}

void write_directory_records(std::int32_t unit, std::int32_t first) {
    std::array<std::int32_t, SEGMENT_WORDS> record;
    record[0] = BUCOM.DIRECTORY_USED;
    WordSpan budir = BUCOM.budir();
    // Copies leftovers beyond the last entry too, so the whole segment is defined.
    for (std::int32_t k = 1; k <= BUCOM.LRECL - 1; ++k) record[static_cast<std::size_t>(k)] = budir(k);
    recfile::write(unit, first, record);
    if (BUCOM.DIRECTORY_USED >= BUCOM.LRECL)
        write_run(unit, std::int64_t{first} + 1, budir.range(BUCOM.LRECL, BUCOM.DIRECTORY_USED));
}

}  // namespace vanto
