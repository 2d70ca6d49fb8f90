/*
 * Converts between raw bytes and the printable form used in cases, and cuts text into lines. What
 * escape writes, unescape reads back to the same bytes. Both work on one piece of text at a time
 * and keep no state.
 */
#include "escapes.hpp"

namespace transcript {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// An empty result is also what empty text gives, so a caller has to look at the error, which is
// cleared on entry, to tell failure from success.
std::string unescape(std::string_view text, std::string& error) {
    std::string out;
    error.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 1 >= text.size()) {
            error = "a backslash ends the text (write \\\\ for a backslash)";
            return {};
        }
        const char c = text[++i];
        if (c == '\\') {
            out.push_back('\\');
        } else if (c == '0') {
            out.push_back('\0');
        } else if (c == 't') {
            // The length is tested before the digits are read. Both digits are required: "\x4" at
            // the end of the text falls through to the unknown escape, while "\x80" gives 8 * 16 +
            // 0 = 128.
            out.push_back('\t');
        } else if (c == 'x' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2])));
            i += 2;
        } else {
            error = "unknown escape \\" + std::string(1, c) + " (known: \\\\ \\0 \\t \\xHH)";
            return {};
        }
    }
    return out;
}

std::string escape(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : bytes) {
        // A plain char may be signed, which would make byte 0x80 negative and spoil both the range
        // test and the digit lookup.
        const unsigned char u = static_cast<unsigned char>(ch);
        if (ch == '\\') {
            out += "\\\\";
        } else if (ch == '\0') {
            out += "\\0";
        } else if (ch == '\t') {
            out += "\\t";
        } else if (u < 32 || u >= 127) {
            out += "\\x";
            out.push_back(digits[u >> 4]);
            out.push_back(digits[u & 15]);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

// The views point into the caller's text and are valid only as long as it is. "a\n\nb" gives "a",
// "" and "b"; "a\n" gives one line and empty text none.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // When no line feed was found this passes the end of the text, which stops the loop.
        start = end + 1;
    }
    return lines;
}

}  // namespace transcript
