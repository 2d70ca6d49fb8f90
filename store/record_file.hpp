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
// read of fewer words than a record holds takes its first words.  A transfer of
// a record number of 0 or less, a read of a record that the file does not hold
// whole, and any failure of the system below end the run with the I/O error
// report; nothing here returns an error.
//
// Buffering.  Consecutive writes are gathered into one transfer and a read
// brings the records after it along; reads through this layer always see every
// write.  None of it may show: what is gathered goes out before anything else
// can be seen (before each console line and each read of the console, before
// any report or stop, by flush_all), so a write that fails below fails before
// the next line, as it would have unbuffered; and what was read ahead, with the
// file's length, is forgotten at every open and every refresh, so each command
// sees the file as another program may have left it.
#pragma once

#include <cstdint>
#include <string>

#include "store/words.hpp"

namespace vanto::recfile {

// Connects the unit to the file its name names now.  A unit still connected to
// that very file stays connected (its buffers are refreshed); one whose file
// was moved or removed meanwhile is connected anew, to the file now under the
// name, created when missing.
void open(std::int32_t unit);
bool is_open(std::int32_t unit);

// Writes out what the unit has gathered, forgets what it read ahead and takes
// the file's length anew: the file may have been written by another program.
void refresh(std::int32_t unit);

// Both units are connected to one and the same file (a link, say).
bool same_file(std::int32_t unit, std::int32_t other);

// Words 1 .. words.size() (at most a segment) of the record.
void read(std::int32_t unit, std::int64_t record, WordSpan words);
void write(std::int32_t unit, std::int64_t record, ConstWords words);

// Whole records that the unit's file holds now.
std::int64_t record_count(std::int32_t unit);

// The file's name for messages.
std::string file_name(std::int32_t unit);

// Writes out what is gathered; the units stay connected.
void flush_all();

// Writes out what is gathered and disconnects every unit.  The quiet form is
// for the ends of a run, where a failure can no longer be reported.
void close_all();
void close_all_quietly();

// Writes out what is gathered and gives back the memory that the gathering
// and the read-ahead hold, for the rest of the run: later transfers move one
// record each.  False when there was nothing to give back.  For the program's
// answer to memory running out.
bool give_back_memory();

// For the program's answer to memory running out, called from inside the
// allocation that failed: it only marks memory short (no file I/O, no
// allocation).  At its next call the layer writes out what it gathered and
// gives back its buffers, as give_back_memory does.
void memory_is_short() noexcept;

// Test seam: the n-th transfer (counted from 1 since the plan was set) fails
// with the I/O error report; with every_later, so does every one after it.
// fail_transfer 0 injects nothing.  The transfers counted are the layer's
// calls, reads and writes together; with at_file, those that reach the file
// instead: each record that a gathered write carries, and each read from the
// file, as a failing device would fail them.
struct FaultPlan {
    std::int64_t fail_transfer = 0;
    bool every_later = false;
    bool at_file = false;
};
void set_fault_plan(FaultPlan plan);
std::int64_t transfer_count();

}  // namespace vanto::recfile
