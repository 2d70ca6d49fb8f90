/*
 * Converts bulk files to and from the fuzzer's short form, which leaves out the unread bytes of
 * each record.
 */
#include "fuzz/bulk_image.hpp"

#include <algorithm>

#include "store/bucom.hpp"

namespace vanto::fuzz {

std::string expand_bulk(std::string_view pieces) {
    const std::size_t whole = pieces.size() / SEGMENT_BYTES, rest = pieces.size() % SEGMENT_BYTES;
    // 2,970 input bytes give one whole record and a rest of 10, so a file of 11,850 bytes.
    std::string file(whole * RECORD_BYTES + rest, '\0');
    for (std::size_t r = 0; r < whole; ++r)
        std::copy_n(pieces.data() + r * SEGMENT_BYTES, SEGMENT_BYTES, file.data() + r * RECORD_BYTES);
    std::copy_n(pieces.data() + whole * SEGMENT_BYTES, rest, file.data() + whole * RECORD_BYTES);
    return file;
}

std::string compact_bulk(std::string_view file) {
    const std::size_t whole = file.size() / RECORD_BYTES;
    // A tail of 5,000 bytes is cut to 2,959; one byte more would expand to a whole record.
    const std::size_t rest = std::min<std::size_t>(file.size() % RECORD_BYTES, SEGMENT_BYTES - 1);
    std::string pieces;
    for (std::size_t r = 0; r < whole; ++r) pieces.append(file.substr(r * RECORD_BYTES, SEGMENT_BYTES));
    pieces.append(file.substr(whole * RECORD_BYTES, rest));
    return pieces;
}

}  // namespace vanto::fuzz
