#include "console/directory_append.hpp"

#include "store/bucom.hpp"
#include "store/line_format.hpp"
#include "store/run_end.hpp"

namespace vanto {

void STD(const Name& NM, std::int32_t IBR, std::int32_t IAD) {
    WordSpan budir = BUCOM.budir();
    const std::int64_t used = BUCOM.DIRECTORY_USED;
    const std::int64_t longer = used + ENTRY_WORDS;
    // The opens keep DIRECTORY-LENGTH within BUDIR; the second test holds the
    // entry inside the array even for a block that no open has checked.
    if (longer > BUCOM.DIRECTORY_LENGTH || used < 1 || longer - 1 > budir.size()) {
        print(" *** ERROR - STD; DIRECTORY IS TOO LONG FOR", " THIS VERSION OF VANTO-8. LENGTH=", I(6, longer));
        print(" COULD NOT ADD ", A8(NM.first, NM.second), I(5, IBR), ")");
        error_stop(10);
    }
    budir(used) = NM.first;
    budir(used + 1) = NM.second;
    budir(used + 2) = IBR;
    budir(used + 3) = IAD;
    BUCOM.DIRECTORY_USED = static_cast<std::int32_t>(longer);
}

}  // namespace vanto
