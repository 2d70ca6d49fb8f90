// A whole console session: arbitrary standard input against a small bulk
// file holding plain records and time series.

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
    fuzz::run_session(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
