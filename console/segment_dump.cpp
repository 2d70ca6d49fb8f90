// The segment dump: a line whose first field is a number N shows words of
// segment N, eight to a line.

#include <algorithm>
#include <array>
#include <string>

#include "console/command_line.hpp"
#include "console/commands.hpp"
#include "console/fields.hpp"
#include "store/bucom.hpp"
#include "store/line_format.hpp"
#include "store/record_file.hpp"

namespace vanto {
namespace {

constexpr std::int32_t DEFAULT_COUNT = 8;
constexpr std::int32_t WORDS_PER_LINE = 8;

std::array<std::int32_t, SEGMENT_WORDS> SEGDMP;

}  // namespace

void segment_dump() {
    int ipos = 0, iend = 0, iftyp = 0;
    FieldValue val;
    GETFLD(cmdchr(), ipos, iend, val, iftyp);
    if (iftyp != FIELD_NUMBER) return;
    const std::int64_t segment = integer_value_64(val, iftyp);

    ipos = iend + 1;
    GETFLD(cmdchr(), ipos, iend, val, iftyp);
    std::int32_t count = iftyp == FIELD_NUMBER ? integer_value(val, iftyp) : 0;
    if (count <= 0 || count > SEGMENT_WORDS) count = DEFAULT_COUNT;

    recfile::open(BULK_UNIT);
    recfile::read(BULK_UNIT, segment, SEGDMP);
    // Lines are whole, but the last one of a count from 737 to 740 stops at
    // word 740, the end of the segment.
    for (std::int32_t first = 1; first <= count; first += WORDS_PER_LINE) {
        std::string line;
        for (std::int32_t k = first; k < first + WORDS_PER_LINE && k <= SEGMENT_WORDS; ++k)
            line += I(10, SEGDMP[static_cast<std::size_t>(k - 1)]);
        print(line);
    }
}

}  // namespace vanto
