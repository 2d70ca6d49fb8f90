/*
 * Walks the raw bytes of a bulk file from the header to the directory, and from each entry to its
 * segments, gathering what is wrong as lines of text. Checker reads the words through an Image, a
 * view of the caller's bytes. The header check has to come first, since it sets the data range
 * against which segment numbers are tested before they are read. One map of segment owners serves
 * all entries, and shows both loops and overlaps.
 */
#include "tests/support/bulk_checker.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "store/bucom.hpp"
#include "store/record_key.hpp"
#include "store/word_codec.hpp"

namespace vanto::testing {
namespace {

class Image {
public:
    explicit Image(std::string_view bytes) : bytes_(bytes) {}
    // The division drops a partial last record, so that record is never read; run() reports the
    // odd length itself.
    std::int64_t records() const { return static_cast<std::int64_t>(bytes_.size()) / RECORD_BYTES; }
    std::size_t size() const { return bytes_.size(); }
    // Word w (from 1, at most a segment) of record r (from 1, within records()).
    std::int32_t word(std::int64_t r, std::int32_t w) const {
        const std::size_t at = static_cast<std::size_t>((r - 1) * RECORD_BYTES + (w - 1) * WORD_BYTES);
        return get_word(reinterpret_cast<const unsigned char*>(bytes_.data()) + at);
    }

private:
    // Only a view: the caller's bytes must outlive the Image.
    std::string_view bytes_;
};

struct Checker {
    explicit Checker(const Image& image) : file(image) {}
    const Image& file;
    std::vector<std::string> faults;
    std::int32_t data_start = 0, next_segment = 0;
    std::map<std::int64_t, std::string> owner;  // segment -> the record it belongs to

    void fault(const std::string& text) { faults.push_back(text); }

    // The store hands out segments from NEXT-SEGMENT, which starts at
    // DATA-START; the copy writes its own from segment 14 whatever DATA-START
    // it carries over.
    std::int32_t first_data() const { return std::min(data_start, FIRST_DATA_SEGMENT); }
    // Half open: with DATA-START 3 and NEXT-SEGMENT 19, segments 3 to 18 pass. The bound by
    // records() keeps later word() calls inside the bytes.
    bool data_segment(std::int64_t s) const { return s >= first_data() && s < next_segment && s <= file.records(); }

    // False (with a fault) when the segment is already another record's.
    bool claim(std::int64_t s, const std::string& key) {
        // emplace leaves an existing owner in place, so the fault names the record that took the
        // segment first. Callers stop at false, which gives one fault a record instead of one a
        // segment.
        const auto [it, fresh] = owner.emplace(s, key);
        if (!fresh) fault(key + ": segment " + std::to_string(s) + " is also " + it->second + "'s");
        return fresh;
    }

    void check_plain(std::int32_t iad, const std::string& key) {
        const std::int32_t l = file.word(iad, 1);
        if (l < 1) return fault(key + ": plain record of length " + std::to_string(l));
        // A length of 739 takes two segments, so from segment 14 it ends at 15. run() has tested
        // iad already and the range has no gaps, so testing the last segment covers those between.
        const std::int64_t last = iad + plain_segments(l) - 1;
        if (!data_segment(last))
            return fault(key + ": plain record of length " + std::to_string(l) + " runs to segment " +
                         std::to_string(last));
        for (std::int64_t s = iad; s <= last; ++s)
            if (!claim(s, key)) return;
    }

    void check_series(std::int32_t iad, const std::string& key) {
        // Empty until the first point, since a time may be any integer, even below 0. It lasts
        // across segments, so a segment's first time is held against the last one before it.
        std::optional<std::int32_t> previous;
        for (std::int64_t s = iad; s != 0;) {
            if (!data_segment(s)) return fault(key + ": chain names segment " + std::to_string(s));
            // Has to precede claim(), which would report a loop as a segment shared between
            // records. As each pass claims a new segment, the walk ends even on a damaged chain.
            if (auto it = owner.find(s); it != owner.end() && it->second == key)
                return fault(key + ": chain loops at segment " + std::to_string(s));
            if (!claim(s, key)) return;
            const std::int32_t link = file.word(s, 2);
            if (link < 0) return fault(key + ": segment " + std::to_string(s) + " of the chain is a plain record");
            const std::int32_t last_word = file.word(s, 1);
            // Points are pairs after two leading words: LAST-WORD 8 puts times at words 3, 5 and
            // 7. The upper limit keeps the loop below inside the segment.
            if (last_word % 2 != 0 || last_word < 4 || last_word > SEGMENT_WORDS)
                return fault(key + ": segment " + std::to_string(s) + " has LAST-WORD " + std::to_string(last_word));
            for (std::int32_t w = 3; w < last_word; w += 2) {
                const std::int32_t t = file.word(s, w);
                if (previous && t <= *previous)
                    return fault(key + ": time " + std::to_string(t) + " after " + std::to_string(*previous) +
                                 " in segment " + std::to_string(s));
                previous = t;
            }
            s = link;
        }
    }

    void check_header() {
        const auto expect = [&](std::int32_t w, std::int32_t value, const char* name) {
            if (file.word(HEADER_RECORD, w) != value)
                fault(std::string("header ") + name + " is " + std::to_string(file.word(HEADER_RECORD, w)));
        };
        expect(1, HEADER_LENGTH, "HEADER-LENGTH");
        expect(2, DIRECTORY_RECORD, "DIRECTORY-START");
        expect(4, TAG_BULK, "FILE-TAG");
        expect(5, SEGMENT_WORDS, "LRECL");
        expect(8, DIRECTORY_WORDS, "DIRECTORY-LENGTH");
        data_start = file.word(HEADER_RECORD, 3);
        next_segment = file.word(HEADER_RECORD, 7);
        if (data_start <= DIRECTORY_RECORD) fault("DATA-START " + std::to_string(data_start) + " is no data segment");
        if (first_data() > next_segment) fault("NEXT-SEGMENT is below DATA-START");
        // An emptied file ends at record 2, so its length is tested only when NEXT-SEGMENT has
        // moved past the first data segment. NEXT-SEGMENT 16 asks for at least 15 records.
        if (next_segment > first_data() && std::int64_t{next_segment} - 1 > file.records())
            fault("the file ends before NEXT-SEGMENT");
    }

    void run(const CheckOptions& options) {
        if (file.size() % RECORD_BYTES != 0) fault("length " + std::to_string(file.size()) + " is no whole record");
        if (file.records() < 2) return fault("fewer than two records");
        check_header();
        // The walk below depends on the header's data range, so any fault up to here ends the
        // check.
        if (!faults.empty()) return;

        const std::int32_t used = file.word(DIRECTORY_RECORD, 1);
        if (used < 1 || used % ENTRY_WORDS != 1 || used > DIRECTORY_WORDS)
            return fault("DIRECTORY-USED is " + std::to_string(used));
        // Directory word i stands one word later in the record, behind DIRECTORY-USED.
        const auto at = [&](std::int32_t i) { return file.word(DIRECTORY_RECORD, i + 1); };
        // DIRECTORY-USED 9 gives k = 1 and 5; 1 gives no entries. Faults name k, so the second
        // entry is "entry 5".
        for (std::int32_t k = 1; k <= used - ENTRY_WORDS; k += ENTRY_WORDS) {
            const Name nm{at(k), at(k + 1)};
            const std::string key = "entry " + std::to_string(k);
            // A result of 0 is a repeated key, refused as well. The entry's segments are still
            // checked.
            if (options.sorted && k > 1 && compare_keys(Name{at(k - 4), at(k - 3)}, at(k - 2), nm, at(k + 2)) >= 0)
                fault(key + " is not after the entry before it");
            const std::int32_t iad = at(k + 3);
            if (!data_segment(iad)) {
                fault(key + " names segment " + std::to_string(iad));
                continue;
            }
            if (file.word(iad, 2) < 0)
                check_plain(iad, key);
            else
                check_series(iad, key);
        }
    }
};

}  // namespace

std::vector<std::string> check_bulk_bytes(std::string_view bytes, CheckOptions options) {
    const Image file(bytes);
    Checker checker{file};
    checker.run(options);
    return checker.faults;
}

std::vector<std::string> check_bulk_file(const std::string& path, CheckOptions options) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {"cannot read " + path};
    std::ostringstream bytes;
    // An empty file leaves an empty string here, which run() reports as fewer than two records.
    bytes << in.rdbuf();
    return check_bulk_bytes(bytes.str(), options);
}

}  // namespace vanto::testing
