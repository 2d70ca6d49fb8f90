/*
 * Turns the difference between expected and actual results into a short message, and output back
 * into case text. Both comparisons return an empty string for equality and otherwise look for the
 * first difference, counting lines, records and words from 1 in what they print. Lines are shown
 * escaped and in quotes, so that blanks at their ends and non-printing bytes can be seen. The
 * helpers keep no state.
 */
#include "compare.hpp"

#include <algorithm>
#include <cstdio>

#include "escapes.hpp"

namespace transcript {
namespace {

// Built by appending: GCC 12 at -O3 takes `"\"" + std::string` for an overlapping copy (-Wrestrict).
std::string quoted(const std::string& line) {
    std::string s(1, '"');
    s += escape(line);
    s += '"';
    return s;
}

// The views point into the output, so they are copied into strings that can outlive it.
std::vector<std::string> lines_of(const std::string& output) {
    const std::vector<std::string_view> views = split_lines(output);
    return {views.begin(), views.end()};
}

bool unterminated(const std::string& output) { return !output.empty() && output.back() != '\n'; }

std::string count_of(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A missing file reads "absent" and an empty one "0 bytes (0 records)". A length that is not whole
// records shows the rest: 23684 gives "23684 bytes (2 records and 4 bytes)".
std::string length_of(const FileImage& f) {
    if (!f.exists) return "absent";
    const std::size_t n = f.bytes.size();
    std::string s = count_of(n, "byte", "bytes");
    if (n % RECORD_BYTES == 0)
        s += " (" + count_of(n / RECORD_BYTES, "record", "records") + ")";
    else
        s += " (" + std::to_string(n / RECORD_BYTES) + " records and " + std::to_string(n % RECORD_BYTES) + " bytes)";
    return s;
}

// The word that begins at byte `at`, with its text when all four bytes print.
std::string word_value(const std::vector<unsigned char>& bytes, std::size_t at) {
    if (at >= bytes.size()) return "<end of file>";
    // A file may end within a word. Its remaining bytes are listed one by one, as get_word would
    // read four bytes and run past the end.
    if (at + 4 > bytes.size()) {
        std::string s = "<only";
        for (std::size_t k = at; k < bytes.size(); ++k) {
            char hex[8];
            std::snprintf(hex, sizeof hex, " %02X", bytes[k]);
            s += hex;
        }
        return s + " before the end of file>";
    }
    // The number is least significant byte first, but the text keeps the order of the file: the
    // bytes of ABCD give 1145258561 (0x44434241 'ABCD').
    const Word w = get_word(bytes.data() + at);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(w));
    std::string s = std::to_string(w) + " (" + hex;
    if (std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                    [](unsigned char c) { return c >= 32 && c < 127; }))
        s += " '" + std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                bytes.begin() + static_cast<std::ptrdiff_t>(at + 4)) + "'";
    return s + ")";
}

}  // namespace

std::string compare_lines(const std::string& stream, const std::vector<std::string>& expected,
                          const std::string& actual) {
    const std::vector<std::string> lines = lines_of(actual);
    std::size_t k = 0;
    while (k < expected.size() && k < lines.size() && expected[k] == lines[k]) ++k;
    // Equal lines are not enough: output whose last line lacks its line feed still counts as
    // different.
    if (k == expected.size() && k == lines.size() && !unterminated(actual)) return {};
    std::string m = stream + " differs at line " + std::to_string(k + 1) + " (expected " +
                    count_of(expected.size(), "line", "lines") + ", got " + count_of(lines.size(), "line", "lines") +
                    "):\n";
    m += "  expected: " + (k < expected.size() ? quoted(expected[k]) : "<end of " + stream + ">") + "\n";
    m += "  actual:   " + (k < lines.size() ? quoted(lines[k]) : "<end of " + stream + ">");
    if (k + 1 == lines.size() && unterminated(actual)) m += " (without its line feed)";
    if (k > 0) m += "\n  (the line before, equal: " + quoted(lines[k - 1]) + ")";
    return m;
}

std::string compare_files(const std::string& name, const FileImage& expected, const FileImage& actual) {
    if (expected == actual) return {};
    std::string m = name + " differs: expected " + length_of(expected) + ", got " + length_of(actual);
    if (!expected.exists || !actual.exists) return m;
    const auto& e = expected.bytes;
    const auto& a = actual.bytes;
    const std::size_t common = std::min(e.size(), a.size());
    // Only the length that both files share is searched, since the second range has no end of its
    // own here and the actual file may be the shorter one.
    std::size_t at = static_cast<std::size_t>(std::mismatch(e.begin(), e.begin() + static_cast<std::ptrdiff_t>(common), a.begin()).first - e.begin());
    // Back to the start of the word that holds the byte. A difference at byte 11850 gives 11848,
    // which is record 2, word 3.
    at -= at % 4;
    const std::size_t record = at / RECORD_BYTES + 1, word = at % RECORD_BYTES / 4 + 1;
    // Here one file is the beginning of the other, so the word shown next is "<end of file>" for
    // the shorter one.
    if (at == common) m += "\n  the first " + count_of(common, "byte agrees", "bytes agree") + ";";
    m += "\n  first difference in record " + std::to_string(record) + ", word " + std::to_string(word) +
         " (byte " + std::to_string(at) + "):";
    m += "\n    expected " + word_value(e, at);
    m += "\n    actual   " + word_value(a, at);
    return m;
}

std::string as_case_section(const std::string& section, const std::string& output) {
    std::string s = "--- " + section + "\n";  // a missing last line feed: compare_lines reports it
    for (const std::string& line : lines_of(output)) {
        std::string text = escape(line);
        // Done after escape(), which would otherwise double this backslash. The line "--- x"
        // becomes "\x2D-- x", which unescape turns back into the same bytes.
        if (text.rfind("--- ", 0) == 0) text = "\\x2D" + text.substr(1);  // not a section line
        s += text + "\n";
    }
    return s;
}

}  // namespace transcript
