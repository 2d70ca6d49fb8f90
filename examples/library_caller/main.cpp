// A small caller of the store library.  In the working directory it writes an
// emptied bulk file BULK, stores a plain record and a time series into it with
// BUSTOR, reads both back with BUGET and compares them with what it stored.
//
//   library_caller    run it in a directory of its own: a BULK already there
//                     is left alone and the run ends with status 1
//
// Exit status 0 when both records read back as stored, 1 when not.  An error
// stop of the library ends the process on its own, with its message on
// standard output and its code (10, or 2 for the I/O error report) on
// standard error.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "store/bucom.hpp"
#include "store/bulk_open.hpp"
#include "store/close_report.hpp"
#include "store/line_format.hpp"
#include "store/packed_time.hpp"
#include "store/record_file.hpp"
#include "store/record_key.hpp"
#include "store/record_read.hpp"
#include "store/record_store.hpp"

using namespace vanto;

namespace {

constexpr std::int32_t CAPACITY = 100;        // segments
constexpr std::int32_t PLAIN_CODE = 7;        // a plain record, L = A(1)
constexpr std::int32_t PLAIN_LENGTH = 1000;   // two segments
constexpr std::int32_t SERIES_CODE = 101;     // a time series, points of 2 words
constexpr std::int32_t SERIES_POINTS = 500;   // two segments of 369 pairs

// The file as INITIALIZE leaves it, written through the library's own
// writers: the emptied directory first, then the header.
void write_emptied_file() {
    recfile::open(BULK_UNIT);
    BUCOM.LRECL = SEGMENT_WORDS;
    BUCOM.DIRECTORY_START = DIRECTORY_RECORD;
    BUCOM.DATA_START = FIRST_DATA_SEGMENT;
    BUCOM.FILE_TAG = TAG_BULK;
    BUCOM.CAPACITY = CAPACITY;
    BUCOM.DIRECTORY_LENGTH = DIRECTORY_WORDS;
    BUCOM.DIRECTORY_USED = EMPTY_DIRECTORY_USED;
    BUCOM.BUDIR.fill(EMPTY_DIRECTORY_FILL);
    BUCOM.BUDIR[0] = 0;
    write_directory_records(BULK_UNIT, DIRECTORY_RECORD);
    write_header_record(BULK_UNIT, FIRST_DATA_SEGMENT);
}

// A(1) is the record's length, then words of the caller's choosing.
std::vector<std::int32_t> plain_record() {
    std::vector<std::int32_t> a(PLAIN_LENGTH);
    WordSpan A(a);
    A(1) = PLAIN_LENGTH;
    for (std::int32_t i = 2; i <= PLAIN_LENGTH; ++i) A(i) = 3 * i + 1;
    return a;
}

// Hourly points from 1 March 2024, hour 1: A(1) the last word, A(2 .. 7) left
// 0 (the store takes only the points), then TIME, VALUE pairs from A(8).
std::vector<std::int32_t> series(std::int32_t first_time) {
    std::vector<std::int32_t> a(TS_HEADER_WORDS + 2 * SERIES_POINTS);
    WordSpan A(a);
    A(1) = TS_HEADER_WORDS + 2 * SERIES_POINTS;
    for (std::int32_t p = 0; p < SERIES_POINTS; ++p) {
        A(TS_FIRST_POINT + 2 * p) = first_time + 10 * p;
        A(TS_FIRST_POINT + 2 * p + 1) = 1000 - p;
    }
    return a;
}

bool same_words(ConstWords got, ConstWords want, std::int64_t first, std::int64_t last) {
    for (std::int64_t i = first; i <= last; ++i)
        if (got(i) != want(i)) return false;
    return true;
}

}  // namespace

int main() {
    if (std::filesystem::exists("BULK")) {
        std::fputs("library_caller: BULK exists here; run it in a directory of its own\n", stderr);
        return 1;
    }
    write_emptied_file();

    std::int32_t first_time = 0;
    TMPACK(10, 1, 3, 24, first_time);
    const std::int32_t last_time = first_time + 10 * (SERIES_POINTS - 1);
    const Name plain_name = name_of("PLAIN");
    const Name series_name = name_of("FLOW");
    const std::vector<std::int32_t> stored_plain = plain_record();
    const std::vector<std::int32_t> stored_series = series(first_time);

    BUOPNU();
    BUSTOR(plain_name, 1, PLAIN_CODE, stored_plain);
    BUSTOR(series_name, 2, SERIES_CODE, stored_series);

    // A fixed array must hold the whole record, and a plain record's first
    // segment whole (LRECL - 2 words) even when the record is shorter.
    std::vector<std::int32_t> read_plain(PLAIN_LENGTH);
    BUGET(plain_name, 1, 0, 0, NO_NAME, PLAIN_CODE, 0, read_plain);
    std::vector<std::int32_t> read_series(TS_HEADER_WORDS + 2 * SERIES_POINTS);
    BUGET(series_name, 2, first_time, last_time, series_name, SERIES_CODE, 0, read_series);

    const bool plain_ok = same_words(read_plain, stored_plain, 1, PLAIN_LENGTH);
    const ConstWords S(read_series);
    const bool series_ok = S(1) == stored_series.front() && S(7) == SERIES_CODE &&
                           same_words(read_series, stored_series, TS_FIRST_POINT, S.size());

    std::int32_t hour10 = 0, day = 0, month = 0, year = 0;
    TMUNP4(last_time, hour10, day, month, year);
    print(" PLAIN    ", I(6, PLAIN_LENGTH), " WORDS ", plain_ok ? "READ BACK AS STORED" : "DIFFER");
    print(" FLOW     ", I(6, SERIES_POINTS), " POINTS", series_ok ? " READ BACK AS STORED" : " DIFFER",
          ", THE LAST AT HOUR10", I(4, hour10), " OF", I(3, day), I(3, month), I(4, year));
    BUCLOS();
    return plain_ok && series_ok ? 0 : 1;
}
