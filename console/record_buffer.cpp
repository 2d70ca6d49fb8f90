#include "console/record_buffer.hpp"

#include <array>
#include <new>
#include <vector>

#include "store/bucom.hpp"
#include "store/line_format.hpp"
#include "store/record_file.hpp"
#include "store/run_end.hpp"
#include "store/word_runs.hpp"

namespace vanto {
namespace {

// Room for `words` words in the array, earlier words kept.  Refused at first,
// the room is asked for once more, for these words alone, after the record
// file layer has given back its buffers, the memory that the run can do
// without.
bool grow(std::vector<std::int32_t>& array, std::int64_t words) {
    const auto size = static_cast<std::size_t>(words);
    if (size > array.max_size()) return false;
    const auto had = [&](bool exactly) {
        try {
            if (exactly) array.reserve(size);
            array.resize(size);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    };
    if (had(false)) return true;
    recfile::give_back_memory();
    return had(true);
}

// Its RECBUF_WORDS words are had at first use.
std::vector<std::int32_t>& storage() {
    static std::vector<std::int32_t> words;
    if (words.empty() && !grow(words, RECBUF_WORDS)) throw std::bad_alloc();
    return words;
}

}  // namespace

WordSpan recbuf() { return storage(); }

WordSpan recbuf_with_room(std::int64_t words) {
    if (words <= static_cast<std::int64_t>(storage().size())) return storage();
    // A length within a file of terabytes (a sparse one, say) can still ask for
    // more memory than the machine gives: a clear stop, not an abort.
    if (!grow(storage(), words)) {
        print(" ***ERROR BULK-FILE RECORD DOES NOT FIT THE RECORD ARRAY;");
        print(" WORDS NEEDED=", I(20, words), ", ARRAY HOLDS=", I(11, static_cast<std::int64_t>(storage().size())));
        error_stop(10);
    }
    return storage();
}

void read_first_segment(std::int32_t IAD, std::int32_t& L, std::int32_t& WORD2) {
    std::array<std::int32_t, SEGMENT_WORDS> segment;
    recfile::read(BUCOM.BUNIT, IAD, segment);
    L = segment[0];
    WORD2 = segment[1];
    WordSpan a = recbuf();
    // Word k of the record sits two words further on in the segment: A(1) comes from segment[2].
    // LRECL must not exceed SEGMENT_WORDS.
    for (std::int32_t k = 1; k <= BUCOM.LRECL - 2; ++k) a(k) = segment[static_cast<std::size_t>(k) + 1];
}

void read_plain_rest(std::int32_t IAD, std::int32_t L) {
    const std::int32_t lrecl = BUCOM.LRECL;
    // With LRECL 740 the first segment holds 738 record words. L = 738 stops here; L = 739 reads
    // one word, into A(739).
    if (L < lrecl - 1) return;
    const std::int64_t last = std::int64_t{IAD} + plain_segments(L, lrecl) - 1;
    const std::int64_t held = recfile::record_count(BUCOM.BUNIT);
    if (last > held) io_error(recfile::file_name(BUCOM.BUNIT), held + 1, "RECORD LIES BEYOND THE END OF THE FILE");
    WordSpan a = recbuf_with_room(std::int64_t{L} + lrecl);
    BUREAD(IAD + 1, L - lrecl + 2, a.from(lrecl - 1));
}

}  // namespace vanto
