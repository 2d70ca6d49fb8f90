// Arbitrary bulk-file bytes (header, directory, segments, chain links,
// lengths) under every command that reads or writes the file: S, L, LA, C, R
// and the dump.  The first input byte chooses the commands; the rest is BULK
// in the form of fuzz/bulk_image.hpp.
//
// Whatever the file, the run ends without a crash, a hang or a touch outside
// an array, and:
// - a failed command writes nothing to BULK;
// - a command that succeeds on a sound file leaves it sound, and a completed
//   copy of a sound file is sound and in key order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/bulk_image.hpp"
#include "fuzz/fuzz_run.hpp"
#include "fuzz/scripts.hpp"

using namespace vanto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::prepare_process();
    if (size == 0) return 0;
    const fuzz::Script& script = fuzz::script_for(data[0]);
    const std::string bulk = fuzz::expand_bulk(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    fuzz::put_file("BULK", bulk);
    fuzz::put_file("NEWBULK", {}, false);
    const fuzz::SessionEnd end = fuzz::run_session(std::string(script.input));

    const std::string after = fuzz::file_bytes("BULK").value_or("");
    if (end.status != 0 && script.one_command) fuzz::require(after == bulk, "a failed command changed BULK");
    if (end.status == 0 && fuzz::sound(bulk, false)) {
        fuzz::require_sound("BULK", false);
        if (end.copy_completed()) fuzz::require_sound("NEWBULK", true);
    }
    return 0;
}
