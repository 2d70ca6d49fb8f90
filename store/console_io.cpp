#include "store/console_io.hpp"

#include <cstdio>

#include "store/run_end.hpp"

namespace vanto {

void put_line(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fputc('\n', stdout) == EOF)
        io_error("STANDARD OUTPUT", "WRITE FAILED");
}

bool get_line(std::string& line, std::size_t keep) {
    flush_console();
    line.clear();
    bool any = false;
    int c;
    while ((c = std::getc(stdin)) != EOF) {
        if (c == '\n') return true;
        any = true;
        if (line.size() < keep) line.push_back(static_cast<char>(c));
    }
    if (std::ferror(stdin)) io_error("STANDARD INPUT", "READ FAILED");
    return any;
}

void flush_console() {
    if (std::fflush(stdout) != 0) io_error("STANDARD OUTPUT", "WRITE FAILED");
}

void flush_console_quietly() { std::fflush(stdout); }

}  // namespace vanto
