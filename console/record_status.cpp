// L NM IBR: the status of one record.

#include "console/commands.hpp"

namespace vanto {

void record_status() {}

}  // namespace vanto
