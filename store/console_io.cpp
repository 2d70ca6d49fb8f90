#include "store/console_io.hpp"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "store/record_file.hpp"
#include "store/run_end.hpp"

namespace vanto {
namespace {

struct MemoryConsole {
    bool active = false;
    std::string input;
    std::size_t next = 0;
    std::string output;
    std::size_t fail_line = 0;  // 0: none fails
    std::size_t lines = 0;      // written so far
};
MemoryConsole memory;

// The next input byte, or EOF.
int next_input() {
    if (!memory.active) return std::getc(stdin);
    if (memory.next >= memory.input.size()) return EOF;
    // The cast keeps a byte of 0xFF distinct from EOF.
    return static_cast<unsigned char>(memory.input[memory.next++]);
}

[[noreturn]] void output_failed() { io_error("STANDARD OUTPUT", system_cause("WRITE FAILED", errno)); }

}  // namespace

void put_line(std::string_view text) {
    // The files hold every write made before the line, so that a write that
    // fails is reported before the line that would have followed it; and the
    // line goes out at once, so that an output that fails stops the run before
    // any later write reaches the files.
    recfile::flush_all();
    if (memory.active) {
        if (++memory.lines == memory.fail_line) {
            errno = EPIPE;
            output_failed();
        }
        memory.output.append(text).push_back('\n');
        return;
    }
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fputc('\n', stdout) == EOF ||
        std::fflush(stdout) != 0)
        output_failed();
}

bool get_line(std::string& line, std::size_t keep) {
    flush_console();
    line.clear();
    std::size_t length = 0;  // of the line as read
    bool ends_in_cr = false;
    // A script written with CR LF line ends: the CR is no part of the line.
    const auto drop_cr = [&] {
        if (ends_in_cr && length <= keep) line.pop_back();
    };
    int c;
    while ((c = next_input()) != EOF) {
        if (c == '\n') {
            drop_cr();
            return true;
        }
        ++length;
        ends_in_cr = c == '\r';
        if (line.size() < keep) line.push_back(static_cast<char>(c));
    }
    if (!memory.active && std::ferror(stdin)) io_error("STANDARD INPUT", "READ FAILED");
    // A CR alone after the last line end is that line's end, not a line.
    drop_cr();
    return length > (ends_in_cr ? 1u : 0u);
}

void flush_console() {
    errno = 0;
    if (!memory.active && std::fflush(stdout) != 0) output_failed();
}

void flush_console_quietly() {
    if (!memory.active) std::fflush(stdout);
}

void use_memory_console(std::string input, std::size_t fail_line) {
    memory = MemoryConsole{true, std::move(input), 0, {}, fail_line, 0};
}

std::string take_console_output() { return std::exchange(memory.output, {}); }

void use_standard_console() { memory = MemoryConsole{}; }

}  // namespace vanto
