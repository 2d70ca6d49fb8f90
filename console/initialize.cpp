// INITIALIZE: empties and resets the bulk file.  Only records 1 and 2 are
// written; every later record keeps its bytes, now unreachable.

#include <array>

#include "console/command_line.hpp"
#include "console/commands.hpp"
#include "console/fields.hpp"
#include "store/bucom.hpp"
#include "store/bulk_open.hpp"
#include "store/line_format.hpp"
#include "store/record_file.hpp"

namespace vanto {
namespace {

// The directory record of an emptied file: DIRECTORY-USED 1, BUDIR(1) 0, then
// 738 words of 123.
std::array<std::int32_t, SEGMENT_WORDS> emptied_directory() {
    std::array<std::int32_t, SEGMENT_WORDS> record;
    record.fill(EMPTY_DIRECTORY_FILL);
    record[0] = EMPTY_DIRECTORY_USED;
    record[1] = 0;
    return record;
}

}  // namespace

void initialize() {
    BUCOM.LRECL = SEGMENT_WORDS;
    recfile::open(BULK_UNIT);
    print(" ENTER THE NUMBER OF SEGMENTS CAPACITY IN THE NEW");
    print(" FILE. EACH SEGMENT TAKES 2960 BYTES.");
    read_command_line();

    if (!first_number(cmdchr(), BUCOM.CAPACITY)) BUCOM.CAPACITY = DEFAULT_CAPACITY;

    BUCOM.FILE_TAG = TAG_BULK;
    BUCOM.DIRECTORY_LENGTH = DIRECTORY_WORDS;
    BUCOM.DIRECTORY_START = DIRECTORY_RECORD;
    BUCOM.DATA_START = FIRST_DATA_SEGMENT;
    BUCOM.NEXT_SEGMENT = FIRST_DATA_SEGMENT;
    print(" DIRECTORY-START DATA-START LRECL CAPACITY NEXT-SEGMENT", " DIRECTORY-LENGTH");
    print(I(10, BUCOM.DIRECTORY_START), I(10, BUCOM.DATA_START), I(10, BUCOM.LRECL), I(10, BUCOM.CAPACITY),
          I(10, BUCOM.NEXT_SEGMENT), I(10, BUCOM.DIRECTORY_LENGTH));

    // The directory goes first.  Should the header's write then fail, the file
    // holds no record under its old header, which is sound; the other way
    // round, a new header with NEXT-SEGMENT 14 would sit over the old entries,
    // and the next store would write over their segments.
    recfile::write(BULK_UNIT, DIRECTORY_RECORD, emptied_directory());
    write_header_record(BULK_UNIT, BUCOM.NEXT_SEGMENT);
}

}  // namespace vanto
