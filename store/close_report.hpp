// BUCLOS, the close report of the bulk file.
#pragma once

namespace vanto {

// When BUNWR > 1: lowers it by one, prints the two report lines (writes,
// DIRECTORY-USED, DIRECTORY-LENGTH, NEXT-SEGMENT, CAPACITY) and sets BUNWR = 0.
// Otherwise prints nothing and changes nothing.  Writes and closes no file.
void BUCLOS();

}  // namespace vanto
