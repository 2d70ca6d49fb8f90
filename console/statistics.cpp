// S and LS: the file statistics.

#include "console/commands.hpp"
#include "store/bucom.hpp"
#include "store/bulk_open.hpp"
#include "store/line_format.hpp"

namespace vanto {

void file_statistics() {
    BUOPNU();
    // NEXT-SEGMENT is the number of the next free segment, not a count.
    print(" BULK FILE CAPACITY (740-WORD SEGMENTS)=", I(6, BUCOM.CAPACITY));
    print("           SEGMENTS USED=               ", I(6, BUCOM.NEXT_SEGMENT), ", SEGMENTS AVAILABLE=",
          I(6, std::int64_t{BUCOM.CAPACITY} - BUCOM.NEXT_SEGMENT));
    print("      FILE DIRECTORY CAPACITY IN WORDS= ", I(6, BUCOM.DIRECTORY_LENGTH));
    print("           WORDS NOW USED (4 PER ENTRY)=", I(6, BUCOM.DIRECTORY_USED));
}

}  // namespace vanto
