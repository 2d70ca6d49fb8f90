// Builds a big bulk file for the benchmark in the working directory, through
// the store's own writer: 184 records, half long plain records and half long
// time series, each stored twice so that about half of the segments are dead.
//
//   make_big_bulk [CAPACITY [LAYOUT]]     (default 61000 segments, rounds)
//
// LAYOUT says in which order the stores come, and with it where the dead
// segments lie:
//   rounds       every record once, then every record again: all dead versions
//                fill the first half of the file, the live ones follow in key
//                order.
//   interleaved  each record twice in a row, as a file grows that is written
//                again and again: every dead version lies just before its live
//                one, between the other records' segments.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "store/bucom.hpp"
#include "store/bulk_open.hpp"
#include "store/record_file.hpp"
#include "store/record_key.hpp"
#include "store/record_store.hpp"

using namespace vanto;

namespace {

void emptied_file(std::int32_t capacity) {
    recfile::open(BULK_UNIT);
    BUCOM.LRECL = SEGMENT_WORDS;
    BUCOM.DIRECTORY_START = DIRECTORY_RECORD;
    BUCOM.DATA_START = FIRST_DATA_SEGMENT;
    BUCOM.FILE_TAG = TAG_BULK;
    BUCOM.CAPACITY = capacity;
    BUCOM.DIRECTORY_LENGTH = DIRECTORY_WORDS;
    BUCOM.DIRECTORY_USED = EMPTY_DIRECTORY_USED;
    BUCOM.BUDIR.fill(EMPTY_DIRECTORY_FILL);
    BUCOM.BUDIR[0] = 0;
    write_header_record(BULK_UNIT, FIRST_DATA_SEGMENT);
    write_directory_records(BULK_UNIT, DIRECTORY_RECORD);
}

Name record_name(int k) {
    char text[9];
    std::snprintf(text, sizeof text, "REC%05d", k);
    return name_of(text);
}

// A plain record of about `segments` segments; A(1) is its length.
std::vector<std::int32_t> plain_record(std::int64_t segments, int salt) {
    const std::int64_t l = segments * SEGMENT_WORDS - 2 - salt % 300;
    std::vector<std::int32_t> a(static_cast<std::size_t>(l + SEGMENT_WORDS));
    for (std::int64_t i = 0; i < l; ++i) a[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(i * 7 + salt);
    a[0] = static_cast<std::int32_t>(l);
    return a;
}

// A time series of about `segments` full segments of hourly points.
std::vector<std::int32_t> series(std::int64_t segments, int salt) {
    const std::int64_t points = segments * PAIRS_PER_SEGMENT - salt % 100;
    std::vector<std::int32_t> a(static_cast<std::size_t>(TS_HEADER_WORDS + 2 * points));
    a[0] = static_cast<std::int32_t>(TS_HEADER_WORDS + 2 * points);
    for (std::int64_t p = 0; p < points; ++p) {
        a[static_cast<std::size_t>(TS_HEADER_WORDS + 2 * p)] = static_cast<std::int32_t>(240 + 10 * p);
        a[static_cast<std::size_t>(TS_HEADER_WORDS + 2 * p + 1)] = static_cast<std::int32_t>(p ^ salt);
    }
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    const std::int32_t capacity = argc > 1 ? std::atoi(argv[1]) : 61000;
    const char* layout = argc > 2 ? argv[2] : "rounds";
    const bool interleaved = std::strcmp(layout, "interleaved") == 0;
    if (!interleaved && std::strcmp(layout, "rounds") != 0) {
        std::fprintf(stderr, "make_big_bulk: unknown layout %s (rounds or interleaved)\n", layout);
        return 2;
    }
    emptied_file(capacity);
    BUOPNU();
    // Each of the 184 records takes about (capacity - 14) / 2 / 184 live segments.
    const std::int64_t per_record = (capacity - FIRST_DATA_SEGMENT) / 2 / MAX_ENTRIES - 1;
    const auto store = [per_record](int k, int round) {
        const Name nm = record_name(k);
        const std::int64_t size = per_record - (k % 5);
        if (k % 2 == 0)
            BUSTOR(nm, k, 7, plain_record(size, k + round));
        else
            BUSTOR(nm, k, 101, series(size, k + round));
    };
    if (interleaved) {
        for (int k = 0; k < MAX_ENTRIES; ++k)
            for (int round = 0; round < 2; ++round) store(k, round);
    } else {
        for (int round = 0; round < 2; ++round)
            for (int k = 0; k < MAX_ENTRIES; ++k) store(k, round);
    }
    recfile::close_all();
    std::printf("%d segments used of %d\n", BUCOM.NEXT_SEGMENT, BUCOM.CAPACITY);
}
