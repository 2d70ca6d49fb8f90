// A whole console session: arbitrary standard input against a small bulk
// file holding plain records and time series.  Whatever the input, the run
// ends, and every file that it leaves is sound: BULK (out of key order after a
// rename) and a NEWBULK that the copy completed (in key order).

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_run.hpp"
#include "fuzz/sample_bulk.hpp"

using namespace vanto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::prepare_process();
    static const std::string bulk = fuzz::sample_bulk();
    fuzz::put_file("BULK", bulk);
    fuzz::put_file("NEWBULK", {}, false);
    const fuzz::SessionEnd end = fuzz::run_session(std::string(reinterpret_cast<const char*>(data), size));
    fuzz::require_sound("BULK", false);
    if (end.copy_completed()) fuzz::require_sound("NEWBULK", true);
    return 0;
}
