// A structural check of a bulk file, for tests: every file that a writing
// command leaves must pass it.
#pragma once

#include <string>
#include <vector>

namespace vanto::testing {

struct CheckOptions {
    // The directory must stand in strictly ascending key order.  A rename
    // appends its entry at the end, so a file it wrote may be out of order.
    bool sorted = true;
};

// What is wrong with the bulk file at `path`; empty when it is sound:
// - the header: HEADER-LENGTH 8, DIRECTORY-START 2, the tag BULK, LRECL 740,
//   DIRECTORY-LENGTH 740, DATA-START <= NEXT-SEGMENT, and the file holds every
//   record below NEXT-SEGMENT;
// - the directory: DIRECTORY-USED 4n + 1 within DIRECTORY-LENGTH, keys in order
//   (when asked), every IAD a data segment below NEXT-SEGMENT;
// - each plain record: a length of 1 or more whose segments lie below
//   NEXT-SEGMENT;
// - each time series: every link a data segment below NEXT-SEGMENT, the chain
//   ending without a loop, LAST-WORD even and from 4 to 740, times strictly
//   rising along the chain.
std::vector<std::string> check_bulk_file(const std::string& path, CheckOptions options = {});

}  // namespace vanto::testing
