/*
 * Turns the text of one test case into a Case. The text is first cut into a description and named
 * sections, and each section then goes by its name to a helper that checks it and fills its part
 * of the result. The first fault ends the parse with false and a message that names the line, and
 * the result may by then be partly filled.
 */
#include "case_file.hpp"

#include <charconv>
#include <set>

#include "escapes.hpp"

namespace transcript {
namespace {

constexpr std::string_view SECTION_MARK = "--- ";

bool is_blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

// One section while it is being read.
struct Section {
    std::string name;  // as written after "--- "
    int line = 0;
    std::vector<SourceLine> lines;
};

bool parse_status(const Section& s, int& status, std::string& error) {
    // The caller has already matched "status ", whose 7 characters are skipped here. Cutting a
    // view, not the string itself, keeps the digits pointing into the section's own name instead
    // of a temporary.
    std::string_view digits = std::string_view(s.name).substr(7);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), status);
    // The end test refuses trailing text such as "3x", and from_chars itself fails on an empty
    // number or a leading blank.
    if (ec != std::errc() || end != digits.data() + digits.size() || status < 0 || status > 255) {
        error = "line " + std::to_string(s.line) + ": the status must be a number from 0 to 255";
        return false;
    }
    for (const SourceLine& l : s.lines)
        if (!is_blank(l.text)) {
            error = "line " + std::to_string(l.number) + ": nothing may follow \"--- status N\"";
            return false;
        }
    return true;
}

// Lines are appended as they are decoded, so those before a faulty one stay in the list when this
// fails.
bool literal_lines(const Section& s, std::vector<std::string>& out, std::string& error) {
    for (const SourceLine& l : s.lines) {
        std::string why;
        std::string bytes = unescape(l.text, why);
        // Failure shows only in the reason, since an empty result is also what an empty line may
        // give.
        if (!why.empty()) {
            error = "line " + std::to_string(l.number) + ": " + why;
            return false;
        }
        out.push_back(std::move(bytes));
    }
    return true;
}

// The whole text must be the number. from_chars accepts a minus sign, hence the test of the value,
// and it reports overflow through its error code.
bool parse_number(std::string_view text, long long& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

// One option a line: "no-check", "unprivileged", "bulk-directory",
// "bulk-mode OCTAL", "file-size-limit BYTES".
bool parse_options(const Section& s, RunOptions& options, std::string& error) {
    for (const SourceLine& l : s.lines) {
        std::string_view text = l.text;
        // A "#" starts a comment wherever it stands, so a line holding nothing else is skipped as
        // empty.
        if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
        if (text.empty()) continue;
        // Only the first space separates name and value. With two spaces in "bulk-mode  600" the
        // value starts with a space and the number is refused.
        const std::size_t blank = text.find(' ');
        const std::string_view name = text.substr(0, blank);
        const std::string_view value = blank == std::string_view::npos ? "" : text.substr(blank + 1);
        long long n = 0;
        bool ok = true;
        if (name == "no-check" && value.empty()) {
            options.check = false;
        } else if (name == "unprivileged" && value.empty()) {
            options.unprivileged = true;
        } else if (name == "bulk-directory" && value.empty()) {
            options.bulk_directory = true;
        } else if (name == "bulk-mode") {
            // Read in base 8, so "644" is stored as 420 and a digit 8 or 9 fails the end test.
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), options.bulk_mode, 8);
            ok = !value.empty() && ec == std::errc() && end == value.data() + value.size() &&
                 options.bulk_mode >= 0 && options.bulk_mode <= 07777;
        } else if (name == "file-size-limit") {
            ok = parse_number(value, n);
            options.file_size_limit = n;
        } else {
            ok = false;
        }
        if (!ok) {
            error = "line " + std::to_string(l.number) + ": unknown option \"" + std::string(text) +
                    "\" (known: no-check, unprivileged, bulk-directory, bulk-mode OCTAL, file-size-limit BYTES)";
            return false;
        }
    }
    return true;
}

}  // namespace

bool parse_case(std::string_view text, Case& out, std::string& error) {
    // Starting from a fresh Case keeps anything from an earlier parse out of this one.
    out = Case{};
    std::vector<Section> sections;
    int number = 0;
    for (std::string_view line : split_lines(text)) {
        ++number;
        // The blank belongs to the mark: a bare "---" is an ordinary line of the section it stands
        // in.
        if (line.substr(0, SECTION_MARK.size()) == SECTION_MARK) {
            sections.push_back(Section{std::string(line.substr(SECTION_MARK.size())), number, {}});
        } else if (sections.empty()) {
            out.description.append(line).push_back('\n');
        } else {
            sections.back().lines.push_back(SourceLine{number, std::string(line)});
        }
    }

    std::set<std::string> seen;
    for (const Section& s : sections) {
        const bool is_status = s.name.rfind("status ", 0) == 0;
        const bool is_input = s.name == "stdin" || s.name == "stdin (no final newline)";
        // Repeats are judged by kind, so "status 0" and "status 1" clash, as do the two spellings
        // of stdin.
        const std::string kind = is_status ? "status" : is_input ? "stdin" : s.name;
        if (!seen.insert(kind).second) {
            error = "line " + std::to_string(s.line) + ": a second \"--- " + kind + "\" section";
            return false;
        }
        if (is_status) {
            if (!parse_status(s, out.status, error)) return false;
        } else if (is_input) {
            std::vector<std::string> lines;
            if (!literal_lines(s, lines, error)) return false;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                out.input += lines[k];
                // Lines "a" and "b" give "a\nb\n" under "stdin" but "a\nb" under the other
                // spelling. A section without lines gives empty input either way.
                if (k + 1 < lines.size() || s.name == "stdin") out.input.push_back('\n');
            }
        } else if (s.name == "stdout") {
            if (!literal_lines(s, out.output, error)) return false;
        } else if (s.name == "stderr") {
            if (!literal_lines(s, out.errors, error)) return false;
        } else if (s.name == "BULK") {
            // File sections are stored as written, without unescaping, and keep their line
            // numbers.
            out.bulk = s.lines;
        } else if (s.name == "NEWBULK") {
            out.newbulk = s.lines;
        } else if (s.name == "BULK after") {
            out.bulk_after = s.lines;
        } else if (s.name == "NEWBULK after") {
            out.newbulk_after = s.lines;
        } else if (s.name == "options") {
            if (!parse_options(s, out.options, error)) return false;
        } else {
            error = "line " + std::to_string(s.line) + ": unknown section \"--- " + s.name +
                    "\" (known: BULK, NEWBULK, stdin, stdin (no final newline), stdout, stderr, status N, "
                    "BULK after, NEWBULK after, options)";
            return false;
        }
    }
    return true;
}

}  // namespace transcript
