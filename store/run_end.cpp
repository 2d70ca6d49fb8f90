#include "store/run_end.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "store/console_io.hpp"
#include "store/record_file.hpp"

namespace vanto {
namespace {

EndHandler end_handler = nullptr;

[[noreturn]] void end_process(int status) {
    // Should an installed handler return, std::exit still follows, so the [[noreturn]] promise
    // holds.
    if (end_handler != nullptr) end_handler(status);
    std::exit(status);
}

void write_stderr_line(const std::string& text) {
    std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void set_end_handler(EndHandler handler) { end_handler = handler; }

void throw_run_ended(int status) { throw RunEnded{status}; }

void error_stop(int code) {
    // A record written before the stop whose write fails is the failure to
    // report, as it would have been had it gone out at once.
    recfile::flush_all();
    flush_console_quietly();
    write_stderr_line(std::to_string(code));
    recfile::close_all_quietly();
    end_process(code);
}

void io_error(std::string_view file, std::string_view cause) {
    // Records written before this failure go out first; if one of them fails,
    // its report is given instead of this one.
    recfile::flush_all();
    flush_console_quietly();
    std::string line = "I/O ERROR ON ";
    line += file;
    line += ": ";
    line += cause;
    write_stderr_line(line);
    recfile::close_all_quietly();
    end_process(IO_ERROR_STATUS);
}

std::string system_cause(std::string_view what, int error) {
    std::string cause(what);
    if (error != 0) cause.append(" (").append(std::strerror(error)).append(")");
    return cause;
}

void io_error(std::string_view file, std::int64_t record, std::string_view cause) {
    // The record number becomes part of the name: file X, record 7 reads "X, RECORD 7".
    std::string where(file);
    where += ", RECORD " + std::to_string(record);
    io_error(where, cause);
}

void normal_end() {
    flush_console();
    recfile::close_all();
    end_process(0);
}

}  // namespace vanto
