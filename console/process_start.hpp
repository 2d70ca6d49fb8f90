// What the program sets up in its process before the first command.
#pragma once

namespace vanto {

// Standard input, output and error that the program was started without are
// opened on the null device, so that no file the program opens takes their
// descriptors (a report written to "standard error" would land in BULK); a
// reader of standard output that goes away, and a file-size limit, fail the
// write in question (the I/O error report) instead of killing the process.
// When the null device cannot be opened the run ends at once with the I/O
// error status.  A run that memory is too short for ends with the I/O error
// report "I/O ERROR ON MEMORY: NOT ENOUGH FOR THE RUN", never with an abort.
void prepare_process();

// The end of a run that memory ran out for: what was written so far goes to
// the files, then the I/O error report above.
[[noreturn]] void memory_ran_out();

}  // namespace vanto
