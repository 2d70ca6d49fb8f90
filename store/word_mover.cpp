#include "store/word_mover.hpp"

#include "store/line_format.hpp"
#include "store/run_end.hpp"

namespace vanto {

void DAMOVE(std::int32_t IWL, std::int32_t N, ConstWords SRC, WordSpan DST) {
    if (IWL != 4) {
        print(" DAMOVE (PORTABLE VERSION) CALLED WITH WORD LENGTH=", I(2, IWL),
              "; WORD LENGTH MUST BE 4 BYTES FOR THIS VERSION.");
        print(" DAMOVE CALL WAS FOR ", I(5, N), " WORDS.");
        error_stop(16);
    }
    if (N <= 0) return;
    // A count beyond either array would move words that are not there; no
    // caller's count can pass the directory, so this stops a broken caller
    // before it touches memory outside the arrays.
    if (N > SRC.size() || N > DST.size()) {
        print(" DAMOVE (PORTABLE VERSION) CALLED FOR MORE WORDS THAN ITS ARRAYS HOLD.");
        print(" DAMOVE CALL WAS FOR ", I(5, N), " WORDS.");
        error_stop(16);
    }
    // Increasing k: each word is read before a downward move overwrites it.
    for (std::int32_t k = 1; k <= N; ++k) DST(k) = SRC(k);
}

}  // namespace vanto
