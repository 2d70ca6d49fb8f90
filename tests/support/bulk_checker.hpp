// A structural check of a bulk file, for tests and fuzzers: every file that a
// writing command leaves must pass it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vanto::testing {

struct CheckOptions {
    // The directory must stand in strictly ascending key order, every key
    // once.  A rename appends its entry at the end, so a file that it wrote may
    // be out of order (and a store may then miss the renamed key and add it
    // again): BULK is checked with sorted = false, a compressed copy with true.
    bool sorted = true;
};

// What is wrong with the bulk file; empty when it is sound:
// - the file: whole records, at least the header and the directory record;
// - the header: HEADER-LENGTH 8, DIRECTORY-START 2, the tag BULK, LRECL 740,
//   DIRECTORY-LENGTH 740, data segments after the directory record
//   (DATA-START >= 3), and the file holds every data segment below
//   NEXT-SEGMENT (an emptied file holds records 1 and 2 only).  Data segments
//   start at DATA-START, or at 14 in a compressed copy, which carries the old
//   file's DATA-START: NEXT-SEGMENT is not below the lower of the two;
// - the directory: DIRECTORY-USED 4n + 1 within DIRECTORY-LENGTH, keys in
//   order (when asked), every IAD a data segment below NEXT-SEGMENT;
// - each plain record: a length of 1 or more whose segments lie below
//   NEXT-SEGMENT;
// - each time series: every link a data segment below NEXT-SEGMENT, the chain
//   ending without a loop, LAST-WORD even and from 4 to 740, times strictly
//   rising along the chain;
// - no segment belongs to two records: the store hands every record fresh
//   segments, so a shared one means that a write went over a live record.
// CAPACITY is not checked: INITIALIZE takes any number, and the copy does not
// hold its time series to it.
std::vector<std::string> check_bulk_bytes(std::string_view bytes, CheckOptions options = {});
std::vector<std::string> check_bulk_file(const std::string& path, CheckOptions options = {});

}  // namespace vanto::testing
