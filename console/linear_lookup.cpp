#include "console/linear_lookup.hpp"

#include "store/bucom.hpp"

namespace vanto {

void FINDC(const Name& NM, std::int32_t IBR, std::int32_t& I) {
    for (std::int32_t k = 1; k <= BUCOM.DIRECTORY_USED - 4; k += ENTRY_WORDS) {
        if (entry_name(k) == NM && entry_code(k) == IBR) {
            I = k;
            return;
        }
    }
    I = 0;
}

}  // namespace vanto
