// The field routines on arbitrary lines: every field of the line, read from
// left to right as the commands read them, from column 0 and from column 2.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/command_line.hpp"
#include "console/fields.hpp"
#include "fuzz/fuzz_run.hpp"
#include "store/run_end.hpp"

using namespace vanto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::prepare_process();
    std::array<char, LINE_COLUMNS> line;
    line.fill(' ');
    std::memcpy(line.data(), data, size < line.size() ? size : line.size());
    UPCASE(line.data(), LINE_COLUMNS);
    std::array<std::int32_t, LINE_COLUMNS> words;
    for (std::size_t k = 0; k < words.size(); ++k) words[k] = column_word(line[k]);
    const ConstWords all(words);
    try {
        for (int start : {0, 2}) {
            int ipos = start, iend = 0, iftyp = 0;
            FieldValue val;
            for (int n = 0; n < LINE_COLUMNS + 1; ++n) {
                GETFLD(all, ipos, iend, val, iftyp);
                if (ipos == 0) break;  // no further field
                Name name;
                GETNAM(all.from(ipos), name);
                (void)integer_value(val, iftyp);
                (void)integer_value_64(val, iftyp);
                if (iend < ipos || iend > LINE_COLUMNS) __builtin_trap();
                ipos = iend + 1;
            }
        }
    } catch (const RunEnded&) {
        // A number field of more than 20 characters: the I/O report.
    }
    return 0;
}
