// One unit's file: its descriptor, which file it is, its length, the records
// gathered to write and the records read ahead.  The record file layer keeps
// one for each unit and decides, around it, which file a name connects to.
//
// A record is RECORD_BYTES long; a write writes the words given and zero bytes
// to the end of the record.  Every failure of a transfer ends the run with the
// I/O error report, naming the file and the record; nothing here returns an
// error.
//
// The rules that keep the buffering from showing, each kept in one place:
//
//  - What is gathered goes out before anything can see the file: before any
//    read that goes to the file (read_from_file), any refresh and any close;
//    the layer above writes it out before every console line, every read of
//    the console and every return to a library caller (record_file.hpp).
//  - A write replaces what the read-ahead held of its record, so a read never
//    sees the record as it was before the write (write).
//  - Nothing goes past a segment's SEGMENT_BYTES in a gathered record, so the
//    rest of each record stays as zero as its room began (write).
//  - What is read ahead is what the caller said it will read next: a read
//    brings its record and the `following` records after it.  A walk along a
//    chain, whose end is known only at its last link, may have more brought
//    on a guess, but only while the records brought and never read stay
//    under a twentieth of those read (read_from_file).
//  - A write-out never leaves a record half new.  A record that would cross
//    the process's file-size limit is not begun; a write that the system cuts
//    short inside a record is answered by writing back what the file held
//    there before, and cutting the file back where it held nothing (flush).
//  - The buffers change only inside these calls.  The program's answer to
//    memory running out never touches them: it marks memory short, and the
//    layer gives them back at its next call (record_file.hpp), so a pointer
//    into them stays good for as long as a call holds it.
#pragma once

#include <bitset>
#include <cstdint>

#include "store/record_run.hpp"
#include "store/system_file.hpp"
#include "store/words.hpp"

namespace vanto::recfile {

// A failing device, as a test stands it in: asked once for each record that a
// write-out hands to the file and for each read from the file.  `tear`: a
// failing write is cut short inside its record, whose first half reaches the
// file.
struct DeviceFault {
    bool fail = false;
    bool tear = false;
};
using DeviceCheck = DeviceFault (*)();

// Records brought from the file and handed to it since the unit was connected.
struct Traffic {
    std::int64_t records_read = 0;
    std::int64_t records_written = 0;
};

class UnitFile {
public:
    // `check`: the device a test stands in, or nullptr.
    UnitFile(const char* name, DeviceCheck check) : name_(name), device_check_(check) {}
    UnitFile(const UnitFile&) = delete;
    UnitFile& operator=(const UnitFile&) = delete;

    const char* name() const { return name_; }
    bool is_open() const { return fd_ >= 0; }
    const sysfile::FileId& id() const { return id_; }

    // Connects to the file under the name, created when missing (read-only
    // where it cannot be written).  Anything but a regular file is refused.
    void open();

    // Writes out what is gathered, forgets what was read ahead and takes the
    // file's length anew, from `seen` (a look just taken) or from the system.
    void refresh();
    void refresh(const sysfile::Description& seen);

    // Words 1 .. words.size() (at most a segment) of the record; the caller
    // will read the `following` records after it next, in order, or, with
    // CHAIN_GOES_ON, walks on along a chain that may go on after it.
    static constexpr std::int64_t CHAIN_GOES_ON = -1;
    void read(std::int64_t record, WordSpan words, std::int64_t following);
    void write(std::int64_t record, ConstWords words);

    // Writes out what is gathered; a failure is reported unless `quietly`, at
    // the ends of a run where it can no longer be.
    void flush(bool quietly = false);

    // Writes out what is gathered and disconnects.
    void close(bool quietly);

    // Whole records of the file, the gathered ones included.
    std::int64_t records() const { return records_; }

    // Writes out what is gathered and gives back the buffers' memory for
    // good: one record a transfer from now on.  False when it held none.
    bool give_back_memory();

    // After a close: the buffers' memory given back, to be taken again when
    // the unit is next used, as at the start of a run.
    void start_afresh();

    Traffic traffic() const { return traffic_; }

private:
    void read_from_file(std::int64_t record, std::int64_t following);
    // Of `count` records handed to the file, how many the device lets through
    // before one that it fails, and whether it tears that one.
    std::int64_t device_fails(std::int64_t count, bool& tear);
    std::int64_t write_piece(std::int64_t first, std::int64_t count, std::int64_t old_bytes, std::int64_t& budget,
                             int& error);
    void undo_torn_record(std::int64_t record, std::int64_t written, std::int64_t old_bytes);

    const char* name_;
    int fd_ = -1;
    bool writable_ = false;
    sysfile::FileId id_;
    std::int64_t file_bytes_ = 0;  // what the file itself holds now
    std::int64_t records_ = 0;     // whole records with the gathered ones, as the callers see the file
    RecordRun gathered_;           // written records not yet in the file; zero past their words
    RecordRun ahead_;              // records read from the file
    RecordRun before_;             // what the file held where a write-out is going
    DeviceCheck device_check_;
    Traffic traffic_;
    // The records of the read-ahead that a read has taken, and how many of all
    // the records brought since the connection were taken: the rest were
    // brought for nothing, and a guess may bring more only while they are
    // under a twentieth of what was taken.
    std::bitset<RecordRun::MOST_RECORDS> ahead_taken_;
    std::int64_t records_brought_ = 0;
    std::int64_t records_taken_ = 0;
};

}  // namespace vanto::recfile
