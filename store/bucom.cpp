#include "store/bucom.hpp"

namespace vanto {

Bucom BUCOM{};
std::int32_t ITRACE = 0;

}  // namespace vanto
