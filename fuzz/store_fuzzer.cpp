// BUSTOR on arbitrary bulk-file bytes with an arbitrary record array: the
// store routine of the library, which the console never calls.
//
//   byte 0          the record code (a table of codes at the kinds' edges)
//   byte 1          the key: name A to D, bulk code 1 to 4
//   bytes 2, 3      n, the words of the array (least significant byte first)
//   next 4n bytes   the array
//   the rest        BULK, in the form of fuzz/bulk_image.hpp
//
// Whatever the input, the store ends without a crash, a hang or a touch
// outside an array, and:
// - a store that fails leaves the header, the directory and every segment
//   below the old NEXT-SEGMENT as they were (only free segments may have been
//   written);
// - a store that succeeds on a sound file leaves it sound, and in key order
//   when it was so.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/bulk_image.hpp"
#include "fuzz/fuzz_run.hpp"
#include "store/bucom.hpp"
#include "store/bulk_open.hpp"
#include "store/console_io.hpp"
#include "store/record_file.hpp"
#include "store/record_key.hpp"
#include "store/record_store.hpp"
#include "store/run_end.hpp"
#include "store/word_codec.hpp"

using namespace vanto;

namespace {

constexpr std::int32_t CODES[] = {0, 1, 7, 19, 20, 24, 29, 30, 60, 64, 69, 99, 100, 101, 102, 103, 104, 108, 200, -5};

std::int32_t word(const std::string& file, std::int64_t r, std::int32_t w) {
    const std::size_t at = static_cast<std::size_t>((r - 1) * RECORD_BYTES + (w - 1) * WORD_BYTES);
    return at + WORD_BYTES <= file.size() ? get_word(reinterpret_cast<const unsigned char*>(file.data() + at)) : 0;
}

std::string_view record(const std::string& file, std::int64_t r) {
    const std::size_t at = static_cast<std::size_t>((r - 1) * RECORD_BYTES);
    return at < file.size() ? std::string_view(file).substr(at, RECORD_BYTES) : std::string_view();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::prepare_process();
    if (size < 4) return 0;
    const std::int32_t code = CODES[data[0] % std::size(CODES)];
    const char name[2] = {static_cast<char>('A' + data[1] % 4), '\0'};
    const std::int32_t ibr = 1 + (data[1] / 4) % 4;
    const std::size_t n = std::min<std::size_t>(data[2] | data[3] << 8, (size - 4) / 4);
    std::vector<std::int32_t> a(n);
    for (std::size_t i = 0; i < n; ++i) a[i] = get_word(data + 4 + 4 * i);
    const std::string before = fuzz::expand_bulk(
        std::string_view(reinterpret_cast<const char*>(data + 4 + 4 * n), size - 4 - 4 * n));
    fuzz::put_file("BULK", before);

    BUCOM = Bucom{};
    ITRACE = 0;
    recfile::close_all_quietly();
    use_memory_console("");
    int status = 0;
    try {
        BUOPNU();
        BUSTOR(name_of(name), ibr, code, a);
        recfile::close_all();
    } catch (const RunEnded& end) {
        status = end.status;
    }
    recfile::close_all_quietly();
    take_console_output();

    // A hostile NEXT-SEGMENT may have sent a record far past the end of the
    // file (a sparse file, which the check would read whole): not judged.
    std::error_code ec;
    if (std::filesystem::file_size("BULK", ec) > (std::uintmax_t{1} << 26) || ec) return 0;
    const std::string after = fuzz::file_bytes("BULK").value_or("");
    if (status != 0) {
        // The old NEXT-SEGMENT bounds what the store may have written; a file
        // that the open refused is not written at all.
        const std::int64_t next = word(before, HEADER_RECORD, 7);
        const std::int64_t held = static_cast<std::int64_t>(before.size()) / RECORD_BYTES;
        for (std::int64_t r = 1; r <= held && (r < next || r <= DIRECTORY_RECORD); ++r)
            fuzz::require(record(before, r) == record(after, r), "a failed store changed a record in use");
    } else if (fuzz::sound(before, false)) {
        fuzz::require_sound("BULK", fuzz::sound(before, true));
    }
    return 0;
}
