/*
 * Reports the totals held in BUCOM, then clears the write counter so that a repeated call prints
 * nothing.
 */
#include "store/close_report.hpp"

#include "store/bucom.hpp"
#include "store/line_format.hpp"

namespace vanto {

void BUCLOS() {
    if (BUCOM.BUNWR <= 1) return;
    // An update open starts the counter at 1, so 4 means 3 writes.
    BUCOM.BUNWR -= 1;
    print(" BULK FILE CLOSED. THERE WERE", I(5, BUCOM.BUNWR), " WRITES,", " DIRECTORY IS", I(6, BUCOM.DIRECTORY_USED));
    print(" WORDS LONG (MAX IS ", I(6, BUCOM.DIRECTORY_LENGTH), "), AND", " FILE HAS ", I(6, BUCOM.NEXT_SEGMENT),
          " SEGMENTS USED (MAX IS", I(6, BUCOM.CAPACITY), ").");
    BUCOM.BUNWR = 0;
}

}  // namespace vanto
