// LA lists every record; C copies and compresses the file onto unit 1.

#include "console/commands.hpp"

namespace vanto {

void list_or_copy(WalkMode) {}

}  // namespace vanto
