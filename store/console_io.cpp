/*
 * Sends console traffic either to the standard streams or to one shared in-memory console, as
 * memory.active decides at each call. Stream failures end in io_error, except in the quiet flush;
 * the memory console has no such failures.
 */
#include "store/console_io.hpp"

#include <cstdio>
#include <utility>

#include "store/run_end.hpp"

namespace vanto {
namespace {

struct MemoryConsole {
    bool active = false;
    std::string input;
    std::size_t next = 0;
    std::string output;
};
MemoryConsole memory;

// The next input byte, or EOF.
int next_input() {
    if (!memory.active) return std::getc(stdin);
    if (memory.next >= memory.input.size()) return EOF;
    // The cast keeps a byte of 0xFF distinct from EOF.
    return static_cast<unsigned char>(memory.input[memory.next++]);
}

}  // namespace

void put_line(std::string_view text) {
    if (memory.active) {
        memory.output.append(text).push_back('\n');
        return;
    }
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fputc('\n', stdout) == EOF)
        io_error("STANDARD OUTPUT", "WRITE FAILED");
}

bool get_line(std::string& line, std::size_t keep) {
    flush_console();
    line.clear();
    bool any = false;
    int c;
    while ((c = next_input()) != EOF) {
        if (c == '\n') return true;
        any = true;
        // Excess characters are still consumed, so the next call starts on a new line: with keep
        // 3, ABCDE yields ABC.
        if (line.size() < keep) line.push_back(static_cast<char>(c));
    }
    if (!memory.active && std::ferror(stdin)) io_error("STANDARD INPUT", "READ FAILED");
    // Tracked apart from the line, which stays empty when keep is 0.
    return any;
}

void flush_console() {
    if (!memory.active && std::fflush(stdout) != 0) io_error("STANDARD OUTPUT", "WRITE FAILED");
}

void flush_console_quietly() {
    if (!memory.active) std::fflush(stdout);
}

// Replaces the whole state, so output not yet taken is lost.
void use_memory_console(std::string input) { memory = MemoryConsole{true, std::move(input), 0, {}}; }

std::string take_console_output() { return std::exchange(memory.output, {}); }

void use_standard_console() { memory = MemoryConsole{}; }

}  // namespace vanto
