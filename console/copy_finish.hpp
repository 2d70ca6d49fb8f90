// CLC, the copy finish: once every record has been stored into the copy, the
// directory in BUCOM (one entry a record copied, in the old file's order, each
// with its address in the copy) is sorted into key order, every entry whose key
// equals that of an earlier one is dropped with an " EQUAL ENTRY DELETED: " line
// (the first of equal keys stays, whatever its IAD), and the copy gets its
// directory (record 2) and its header (record 1, with NEXTC as NEXT-SEGMENT and
// the copy's CAPACITY), then the compressed file's close report.  BUNWR is 0
// afterwards; unit 1 stays open.
#pragma once

#include <cstdint>

namespace vanto {

void CLC(const std::int32_t& NEXTC);

}  // namespace vanto
