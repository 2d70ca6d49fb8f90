#include "console/linear_lookup.hpp"

#include <algorithm>

#include "store/bucom.hpp"

namespace vanto {

void FINDC(const Name& NM, std::int32_t IBR, std::int32_t& I) {
    // Entries stand at k = 1, 5, 9, ... up to DIRECTORY-USED - 4; fewer than 5
    // words in use hold none.  The scan never leaves BUDIR, whatever the block
    // holds, and goes on past keys that sort after the one sought: a renamed
    // entry stands last, out of order.
    const std::int64_t last_entry =
        std::min<std::int64_t>(std::int64_t{BUCOM.DIRECTORY_USED} - ENTRY_WORDS, BUDIR_WORDS - ENTRY_WORDS + 1);
    for (std::int32_t k = 1; k <= last_entry; k += ENTRY_WORDS) {
        if (entry_name(k) == NM && entry_code(k) == IBR) {
            I = k;
            return;
        }
    }
    I = 0;
}

}  // namespace vanto
