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
// report; nothing here returns an error.  One unit's file, and the rules that
// keep its buffers from showing, are in store/unit_file.hpp; here is which
// file a unit is connected to, and when writes are gathered.
//
// Gathering.  A write goes to the file before it returns, unless a Gathering
// is alive: then consecutive writes are gathered into one transfer, and go
// out when the last Gathering ends, or before, at flush_all (before each
// console line and each read of the console, before any report or stop).  A
// console command gathers for its whole walk; a library routine that writes
// (BUSTOR) gathers for the length of its call, so that what it wrote is in
// the file when it returns.  Reads bring along only the records that the
// caller says it reads next.  What was read ahead, with the file's length, is
// forgotten at every open and every refresh, so each command, and each call
// of a library routine that reloads the header and directory, sees the file
// as another program may have left it.
#pragma once

#include <cstdint>
#include <string>

#include "store/unit_file.hpp"
#include "store/words.hpp"

namespace vanto::recfile {

// Connects the unit to the file its name names now.  A unit still connected to
// that very file stays connected (its buffers are refreshed), and so does one
// whose name the system cannot look up (a directory without search
// permission, say); one whose file was moved or removed meanwhile is connected
// anew, to the file now under the name, created when missing.
void open(std::int32_t unit);
bool is_open(std::int32_t unit);

// Writes out what the unit has gathered, forgets what it read ahead and takes
// the file's length anew: the file may have been written by another program.
void refresh(std::int32_t unit);

// Both units are connected to one and the same file (a link, say).
bool same_file(std::int32_t unit, std::int32_t other);

// Words 1 .. words.size() (at most a segment) of the record.  `following`:
// the records after it that the caller reads next, in order, which may come
// along in the same transfer; or CHAIN_GOES_ON, for a walk along a chain whose
// end the caller does not know, where the layer guesses (unit_file.hpp).
void read(std::int32_t unit, std::int64_t record, WordSpan words, std::int64_t following = 0);
inline constexpr std::int64_t CHAIN_GOES_ON = UnitFile::CHAIN_GOES_ON;
void write(std::int32_t unit, std::int64_t record, ConstWords words);

// While one lives, writes are gathered (above); when the last one ends,
// what is gathered goes out.  An end reached while the run is ending through
// a report or stop (which has written out already) writes nothing more.
class Gathering {
public:
    Gathering();
    ~Gathering() noexcept(false);
    Gathering(const Gathering&) = delete;
    Gathering& operator=(const Gathering&) = delete;

private:
    int exceptions_;
};

// Whole records that the unit's file holds now.
std::int64_t record_count(std::int32_t unit);

// The file's name for messages.
std::string file_name(std::int32_t unit);

// Records read from and written to the unit's file since it was connected.
Traffic traffic(std::int32_t unit);

// Writes out what is gathered; the units stay connected.
void flush_all();

// Writes out what is gathered and disconnects every unit; the layer is then as
// at the start of a run.  The quiet form is for the ends of a run, where a
// failure can no longer be reported.
void close_all();
void close_all_quietly();

// Writes out what is gathered and gives back the memory that the gathering
// and the read-ahead hold, for the rest of the run: later transfers move one
// record each.  False when there was nothing to give back.
bool give_back_memory();

// For the program's answer to memory running out, called from inside the
// allocation that failed: it only marks memory short (no file I/O, no
// allocation).  At its next call the layer gives back its memory, as
// give_back_memory does.
void memory_is_short() noexcept;

// Test seam: the n-th transfer (counted from 1 since the plan was set) fails
// with the I/O error report; with every_later, so does every one after it.
// fail_transfer 0 injects nothing.  The transfers counted are the layer's
// calls, reads and writes together; with at_file, those that reach the file
// instead: each record that a write-out carries, and each read from the file,
// as a failing device would fail them.  With tear (and at_file), a failing
// write is cut short inside its record, as a full disk or a device error cuts
// it, and the record's old bytes must be written back.
struct FaultPlan {
    std::int64_t fail_transfer = 0;
    bool every_later = false;
    bool at_file = false;
    bool tear = false;
};
void set_fault_plan(FaultPlan plan);
std::int64_t transfer_count();

}  // namespace vanto::recfile
