/*
 * Builds a small bulk file to serve as a fuzzing seed and returns its bytes. The header and an
 * empty directory are written first, then BUOPNU opens the file for the store, and BUSTOR adds
 * four records. It replaces BULK in the working directory and overwrites the shared BUCOM block.
 */
#include "fuzz/sample_bulk.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "store/bucom.hpp"
#include "store/bulk_open.hpp"
#include "store/record_file.hpp"
#include "store/record_key.hpp"
#include "store/record_store.hpp"

namespace vanto::fuzz {
namespace {

std::vector<std::int32_t> series(int points, std::int32_t first_time) {
    std::vector<std::int32_t> a(static_cast<std::size_t>(TS_HEADER_WORDS + 2 * points));
    a[0] = static_cast<std::int32_t>(a.size());
    for (int p = 0; p < points; ++p) {
        // Each point is a time and its value: series(3, 240) holds times 240, 250 and 260 with
        // values 0, 1 and 2.
        a[static_cast<std::size_t>(TS_HEADER_WORDS + 2 * p)] = first_time + 10 * p;
        a[static_cast<std::size_t>(TS_HEADER_WORDS + 2 * p + 1)] = p;
    }
    return a;
}

std::vector<std::int32_t> plain(int length) {
    // The array is a segment longer than the record, and a[0] alone gives the record's length:
    // plain(5) makes 745 words and declares 5.
    std::vector<std::int32_t> a(static_cast<std::size_t>(length + SEGMENT_WORDS), 7);
    a[0] = length;
    return a;
}

}  // namespace

std::string sample_bulk() {
    // The old file is removed so that none of its segments end up in the seed.
    std::remove("BULK");
    recfile::close_all_quietly();
    recfile::open(BULK_UNIT);
    BUCOM = Bucom{};
    BUCOM.LRECL = SEGMENT_WORDS;
    BUCOM.DIRECTORY_START = DIRECTORY_RECORD;
    BUCOM.DATA_START = FIRST_DATA_SEGMENT;
    BUCOM.FILE_TAG = TAG_BULK;
    BUCOM.CAPACITY = 60;
    BUCOM.DIRECTORY_LENGTH = DIRECTORY_WORDS;
    BUCOM.DIRECTORY_USED = EMPTY_DIRECTORY_USED;
    BUCOM.BUDIR.fill(EMPTY_DIRECTORY_FILL);
    write_header_record(BULK_UNIT, FIRST_DATA_SEGMENT);
    write_directory_records(BULK_UNIT, DIRECTORY_RECORD);
    BUOPNU();
    // Short and long records of both kinds: 800 plain words, or 400 two-word points, exceed one
    // 740-word segment and so need a further one.
    BUSTOR(name_of("A"), 1, 7, plain(5));
    BUSTOR(name_of("B"), 2, 101, series(400, 1157405));
    BUSTOR(name_of("C"), 3, 0, plain(800));
    BUSTOR(name_of("D"), 4, 64, series(3, 240));
    // The units are closed before a separate stream reads the file back.
    recfile::close_all();
    std::ifstream in("BULK", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace vanto::fuzz
