// The console: command lines from standard input, report lines to standard
// output.  Every line written ends with a line feed and goes out at once, after
// every record that the files were given before it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vanto {

// One line to standard output.  A failed write, of the line or of a record
// gathered before it, ends the run with the I/O report.
void put_line(std::string_view text);

// The next line of standard input, without its line feed, of which only the
// first `keep` characters are kept; false at end of input.  A last line without
// a line feed still counts as a line.  One CR just before the line feed, or at
// the very end of the input, is no part of the line.
bool get_line(std::string& line, std::size_t keep);

void flush_console();          // I/O report when it fails
void flush_console_quietly();  // for the ends of a run: a failure changes nothing there

// Test seam: a console in memory.  Reads come from `input`, and lines written
// are kept until taken, instead of the standard streams.
// With fail_line n > 0, the n-th line written (counted from 1) fails as a
// write of standard output to a pipe whose reader went away.
void use_memory_console(std::string input, std::size_t fail_line = 0);
std::string take_console_output();
void use_standard_console();

}  // namespace vanto
