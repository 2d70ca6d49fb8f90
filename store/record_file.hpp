// The record file layer: files named by unit number, direct access by record
// number, fixed records of RECORD_BYTES holding words.
//
//   unit 18  "BULK"     the bulk file
//   unit 1   "NEWBULK"  the compressed copy
//
// Both live in the working directory.  A missing file is created on open (a
// file that cannot be written is opened for reading only, and its first write
// fails).  Every write writes a whole record: the words given, then zero bytes
// to the end of the record; a write past the end of the file extends it.  A
// read of fewer words than a record holds takes its first words.  Consecutive
// writes are gathered into one transfer and a read brings the records after it
// along, so the file itself is up to date only after flush_all, close_all or
// the end of the run; reads through this layer always see every write.  A
// transfer of a record number of 0 or less, a read of a record that the file
// does not hold whole, and any failure of the system below end the run with the
// I/O error report; nothing here returns an error.
#pragma once

#include <cstdint>
#include <string>

#include "store/words.hpp"

namespace vanto::recfile {

// Connects the unit to its file; a unit already connected stays as it is.
void open(std::int32_t unit);
bool is_open(std::int32_t unit);

// Words 1 .. words.size() (at most a segment) of the record.
void read(std::int32_t unit, std::int64_t record, WordSpan words);
void write(std::int32_t unit, std::int64_t record, ConstWords words);

// Whole records that the unit's file holds now.
std::int64_t record_count(std::int32_t unit);

// The file's name for messages.
std::string file_name(std::int32_t unit);

// Writes out what is buffered; the units stay connected.
void flush_all();

// Writes out what is buffered and disconnects every unit.  The quiet form is
// for the ends of a run, where a failure can no longer be reported.
void close_all();
void close_all_quietly();

// Test seam: the n-th transfer (reads and writes counted together from 1 since
// the plan was set) fails with the I/O error report; with every_later, so does
// every one after it.  fail_transfer 0 injects nothing.
struct FaultPlan {
    std::int64_t fail_transfer = 0;
    bool every_later = false;
};
void set_fault_plan(FaultPlan plan);
std::int64_t transfer_count();

}  // namespace vanto::recfile
