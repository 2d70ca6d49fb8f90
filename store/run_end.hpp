// The ways a run ends.  Each is a one-way door: it flushes the console, writes
// what it must on standard error, closes the files and ends the process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vanto {

// Exit status of the I/O error report: neither 10 (bulk file) nor 16 (DAMOVE).
inline constexpr int IO_ERROR_STATUS = 2;

// The error stop with a code: the caller has printed its message; the code goes
// as one line to standard error, every file is flushed and closed, and the
// code becomes the exit status.
[[noreturn]] void error_stop(int code);

// The I/O layer's error report: standard output flushed, then one line on
// standard error naming the file, the record and the cause, then exit status
// IO_ERROR_STATUS.  The second form is for a transfer without a record number.
[[noreturn]] void io_error(std::string_view file, std::int64_t record, std::string_view cause);
[[noreturn]] void io_error(std::string_view file, std::string_view cause);

// A cause as the report gives it: `what`, then the system's words for errno
// value `error` in parentheses (nothing added for 0).
std::string system_cause(std::string_view what, int error);

// The ordinary end (Q, end of input): files closed, nothing on standard error,
// exit status 0.
[[noreturn]] void normal_end();

// Test seam: how the process finally ends.  The default calls std::exit; an
// in-process test or fuzzer installs one that throws RunEnded instead.
struct RunEnded {
    int status;
};
using EndHandler = void (*)(int status);
void set_end_handler(EndHandler handler);
[[noreturn]] void throw_run_ended(int status);  // a handler for in-process runs

}  // namespace vanto
