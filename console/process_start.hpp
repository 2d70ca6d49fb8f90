// What the program sets up in its process before the first command, and the
// last-resort ends of a run.
#pragma once

namespace vanto {

// Exit status of a run that an exception no part of the program answers ended
// (a fault of the program itself): neither the I/O error status nor a stop
// code.
inline constexpr int INTERNAL_ERROR_STATUS = 3;

// Standard input, output and error that the program was started without are
// opened on the null device, so that no file the program opens takes their
// descriptors (a report written to "standard error" would land in BULK).
// Standard input then reads as at its end and standard error takes what is
// written; standard output is opened for reading only, so that the first
// console line fails as a write to a closed descriptor fails, with the I/O
// error report.  Without the null device the run ends at once with the I/O
// error report on it, on standard error when that is open.
//
// A reader of standard output that goes away, and a file-size limit, fail the
// write in question (the I/O error report) instead of killing the process.
//
// Memory refused: a reserve taken here is given up, the record file layer is
// told to give back its buffers at its next call, and the allocation is tried
// again; refused once more, it throws std::bad_alloc.  Nothing is written from
// inside the allocation.
//
// An exception that nothing catches ends the run with a line on standard
// error, after what was gathered for the files is written out: the memory
// report "I/O ERROR ON MEMORY: NOT ENOUGH FOR THE RUN" (status 2) for
// std::bad_alloc, or when no exception could be made while memory was short;
// "INTERNAL ERROR: UNCAUGHT EXCEPTION (what it says)" (status
// INTERNAL_ERROR_STATUS) for any other.  Never an abort.
void prepare_process();

// The end of a run that memory ran out for, called where the program can still
// do its work (not inside an allocation): what was written so far goes to the
// files (a write that fails there is reported instead), then the memory report.
[[noreturn]] void memory_ran_out();

}  // namespace vanto
