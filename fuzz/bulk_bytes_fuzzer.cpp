// Arbitrary bulk-file bytes under every command that reads or writes the
// file.  The first input byte chooses the command; the rest is BULK.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_run.hpp"

using namespace vanto;

namespace {

constexpr std::string_view SCRIPTS[] = {
    "S\n",       "L A 1\n",    "L B 2\n",          "LA\n",        "C\n\n",          "C\n5\n",
    "R A,1\n",   "R B,2 Z,9\n", "14 740\n",        "2 740\n",     "L A 1\nLA\nS\n", "R A,1\nC\n\nLA\n",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::prepare_process();
    if (size == 0) return 0;
    const std::string_view script = SCRIPTS[data[0] % std::size(SCRIPTS)];
    fuzz::put_file("BULK", std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    fuzz::put_file("NEWBULK", {}, false);
    fuzz::run_session(std::string(script));
    return 0;
}
