/*
 * Reads the text of a transcript case in two passes: it first cuts the text into sections at the
 * mark lines, then interprets them in file order by name. Actions gather in a pending stage, which
 * the next chunk of input completes and sends to the case's stages. Faults travel up as false with
 * a message in `error`, and the first one ends the parse, so the Case is then filled in part. The
 * check of options against stages waits until all sections are read, because the options may stand
 * after the sections they restrict.
 */
#include "case_file.hpp"

#include <charconv>
#include <limits>
#include <set>

#include "escapes.hpp"
#include "fixture_words.hpp"

namespace transcript {
namespace {

// The blank belongs to the mark: a line of three hyphens alone is ordinary text of the section it
// stands in.
constexpr std::string_view SECTION_MARK = "--- ";

bool is_blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

// One section while it is being read.
struct Section {
    // Kept exactly, trailing blanks included, and compared exactly later: "stdout" followed by a
    // blank is an unknown section.
    std::string name;  // as written after "--- "
    int line = 0;
    std::vector<SourceLine> lines;
};

// The caller has matched "status " already, so dropping seven characters leaves the digits.
// "status 12" gives 12; "status 12x" fails because the number stops before the end, and "status
// 256" fails on the range.
bool parse_status(const Section& s, int& status, std::string& error) {
    std::string_view digits = std::string_view(s.name).substr(7);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), status);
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

// Gives one element for each line, blank lines too, so an empty line before the next mark counts
// as an expected line of output. After a fault, `out` keeps the lines converted before it.
bool literal_lines(const Section& s, std::vector<std::string>& out, std::string& error) {
    for (const SourceLine& l : s.lines) {
        std::string why;
        std::string bytes = unescape(l.text, why);
        if (!why.empty()) {
            error = "line " + std::to_string(l.number) + ": " + why;
            return false;
        }
        out.push_back(std::move(bytes));
    }
    return true;
}

// The comment is cut off before the blanks are trimmed, so that the blanks in front of "#" go too:
// "bulk-mode 644  # x" becomes "bulk-mode 644". The result is a view into the caller's text.
std::string_view trimmed(std::string_view text) {
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

// The whole text must be one number, with no blanks around it and no plus sign. A number above
// `most` has already been stored in `value` when false is returned, so callers must not use it
// then. As -1 is refused, a case cannot write out the -1 that stands for "none" in the options.
template <typename Number>
bool parse_number(std::string_view text, Number& value, int base, Number most) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && value >= 0 && value <= most;
}

bool parse_bytes(std::string_view text, long long& value) {
    return parse_number(text, value, 10, std::numeric_limits<long long>::max());
}

// With base 8, "7777" is 4095 and just fits, "10000" is 4096 and is refused, and "8" is no octal
// digit.
bool parse_mode(std::string_view text, int& mode) { return parse_number(text, mode, 8, 07777); }

// One option a line: "no-check", "unprivileged", "bulk-directory", "bulk-mode
// OCTAL", "directory-mode OCTAL", "file-size-limit BYTES",
// "address-space-limit BYTES", "close-descriptor N" (N from 0 to 2, any number
// of times).
bool parse_options(const Section& s, RunOptions& options, std::string& error) {
    for (const SourceLine& l : s.lines) {
        const std::string_view text = trimmed(l.text);
        if (text.empty()) continue;
        // The name ends at the first blank, and a tab does not end it. With two blanks the value
        // would begin with a blank, which parse_number refuses.
        const std::size_t blank = text.find(' ');
        const std::string_view name = text.substr(0, blank);
        // Without a blank the value has to be set apart: npos + 1 wraps to 0, and substr would
        // hand back the whole line as the value.
        const std::string_view value = blank == std::string_view::npos ? "" : text.substr(blank + 1);
        bool ok = true;
        // A flag followed by a word, such as "no-check yes", matches no branch and ends as a
        // fault.
        if (name == "no-check" && value.empty()) {
            options.check = false;
        } else if (name == "unprivileged" && value.empty()) {
            options.unprivileged = true;
        } else if (name == "bulk-directory" && value.empty()) {
            options.bulk_directory = true;
        } else if (name == "bulk-mode") {
            ok = parse_mode(value, options.bulk_mode);
        } else if (name == "directory-mode") {
            ok = parse_mode(value, options.directory_mode);
        } else if (name == "file-size-limit") {
            ok = parse_bytes(value, options.file_size_limit);
        } else if (name == "address-space-limit") {
            ok = parse_bytes(value, options.address_space_limit);
        } else if (name == "close-descriptor") {
            int fd = 0;
            ok = parse_number(value, fd, 10, 2);
            // The bound of 2 in parse_number keeps the index inside the array of three; a refused
            // number must not reach it.
            if (ok) options.closed[static_cast<std::size_t>(fd)] = true;
        } else {
            ok = false;
        }
        if (!ok) {
            error = "line " + std::to_string(l.number) + ": unknown option \"" + std::string(text) +
                    "\" (known: no-check, unprivileged, bulk-directory, bulk-mode OCTAL, directory-mode OCTAL, "
                    "file-size-limit BYTES, address-space-limit BYTES, close-descriptor 0|1|2)";
            return false;
        }
    }
    return true;
}

constexpr const char* KNOWN =
    "known: write NAME, mv FROM TO, rm NAME, ln -s TARGET NAME, ln TARGET NAME, chmod OCTAL NAME, close stdout";

// Names that merely begin with dots, such as "..x", pass, since they still name an entry of the
// directory itself.
bool plain_name(const std::string& name, bool directory_allowed) {
    if (name == ".") return directory_allowed;
    return !name.empty() && name != ".." && name.find('/') == std::string::npos;
}

// The first directive of a write's body, or empty; a fault in its tokens is
// left for the builder to report when the write runs.
std::string first_directive(const std::vector<SourceLine>& body) {
    // Lines that give no tokens are passed over, so the first directive need not stand on the
    // first line.
    for (const SourceLine& l : body) {
        try {
            const std::vector<std::string> tokens = tokenize(l.text);
            if (!tokens.empty()) return tokens[0];
        } catch (const FixtureError&) {
            return {};
        }
    }
    return {};
}

// The action written after "--- then " on line `line`, with the lines of its
// section: a write's fixture directives; blank lines for every other action.
bool parse_action(std::string_view text, int line, const std::vector<SourceLine>& body, Action& out,
                  std::string& error) {
    // The line and text are set before anything can fail, because the message built by `fault`
    // quotes out.text.
    out = Action{};
    out.line = line;
    out.text = std::string(text);
    // Always returns false, so that "return fault(...)" both records the message and ends the
    // parse.
    const auto fault = [&](int at, const std::string& why) {
        error = "line " + std::to_string(at) + ": \"--- then " + out.text + "\": " + why;
        return false;
    };
    std::vector<std::string> w;
    try {
        w = tokenize(text);
    } catch (const FixtureError& e) {
        return fault(line, e.what());
    }
    using Kind = Action::Kind;
    // An action with no words gets an empty verb, which falls through to the unknown action.
    const std::string verb = w.empty() ? "" : w[0];
    if (verb == "write" && w.size() == 2) {
        out.kind = Kind::write;
        out.name = w[1];
    } else if (verb == "mv" && w.size() == 3) {
        out.kind = Kind::move;
        out.source = w[1];
        out.name = w[2];
    } else if (verb == "rm" && w.size() == 2) {
        out.kind = Kind::remove;
        out.name = w[1];
    } else if (verb == "ln" && w.size() == 4 && w[1] == "-s") {
        out.kind = Kind::symlink;
        out.source = w[2];
        out.name = w[3];
    } else if (verb == "ln" && w.size() == 3 && w[1] != "-s") {
        // Without the test for "-s", "ln -s A" has three words and would be taken as a hard link
        // named A to a file named "-s".
        out.kind = Kind::link;
        out.source = w[1];
        out.name = w[2];
    } else if (verb == "chmod" && w.size() == 3) {
        out.kind = Kind::chmod;
        if (!parse_mode(w[1], out.mode)) return fault(line, "the mode must be octal, 0 to 7777");
        out.name = w[2];
    } else if (verb == "close" && w.size() == 2 && w[1] == "stdout") {
        out.kind = Kind::close_stdout;
    } else {
        return fault(line, std::string("unknown action (") + KNOWN + ")");
    }
    const auto not_plain = [&](const std::string& name) {
        return fault(line, "\"" + name + "\" is not a plain name in the run's directory");
    };
    // close stdout has no name, and plain_name would refuse the empty one.
    if (out.kind != Kind::close_stdout && !plain_name(out.name, out.kind == Kind::chmod)) return not_plain(out.name);
    if (!out.source.empty() && !plain_name(out.source, false)) return not_plain(out.source);
    if (out.kind == Kind::write) {
        const std::string first = first_directive(body);
        if (first == "unchanged" || first == "absent")
            return fault(line, first + " does not describe a write (start takes the file as it is then)");
        // The lines keep their numbers from the case file, so a fault found when the write runs
        // can still point to its place.
        out.body = body;
        return true;
    }
    for (const SourceLine& l : body)
        if (!is_blank(l.text)) return fault(l.number, "nothing may follow it");
    return true;
}

// The chunk of a "--- stdin" section: its lines, each ended by a line feed,
// the last one too unless the section says otherwise.
bool input_chunk(const Section& s, std::string& chunk, std::string& error) {
    std::vector<std::string> lines;
    if (!literal_lines(s, lines, error)) return false;
    // The lines LA and Q become "LA\nQ\n" under "stdin" and "LA\nQ" under "stdin (no final
    // newline)". A section without lines gives an empty chunk.
    for (std::size_t k = 0; k < lines.size(); ++k) {
        chunk += lines[k];
        if (k + 1 < lines.size() || s.name == "stdin") chunk.push_back('\n');
    }
    return true;
}

// What the options make impossible: input on a closed standard input, closing
// a standard output that is closed already.
bool consistent(const Case& c, std::string& error) {
    for (const Stage& stage : c.stages) {
        for (const Action& a : stage.actions)
            if (a.kind == Action::Kind::close_stdout && c.options.closed[1]) {
                error = "line " + std::to_string(a.line) + ": close stdout, but close-descriptor 1 closes it at the start";
                return false;
            }
        // Tests whether there is a chunk, not its length: even an empty stdin section is refused
        // when descriptor 0 is closed.
        if (stage.input && c.options.closed[0]) {
            error = "close-descriptor 0 gives the program no input: the case can have no \"--- stdin\"";
            return false;
        }
    }
    return true;
}

}  // namespace

bool parse_case(std::string_view text, Case& out, std::string& error) {
    // Clears what an earlier parse may have left, since several fields are appended to below.
    out = Case{};
    std::vector<Section> sections;
    int number = 0;
    for (std::string_view line : split_lines(text)) {
        ++number;
        if (line.substr(0, SECTION_MARK.size()) == SECTION_MARK) {
            sections.push_back(Section{std::string(line.substr(SECTION_MARK.size())), number, {}});
        } else if (sections.empty()) {
            // Everything before the first mark is description, with a line feed put back after
            // each line.
            out.description.append(line).push_back('\n');
        } else {
            sections.back().lines.push_back(SourceLine{number, std::string(line)});
        }
    }

    std::set<std::string> seen;
    Stage stage;               // the actions since the last chunk of input
    bool after_input = false;  // of the stdin and then sections so far, the last is stdin
    for (const Section& s : sections) {
        const bool is_status = s.name.rfind("status ", 0) == 0;
        const bool is_input = s.name == "stdin" || s.name == "stdin (no final newline)";
        const bool is_action = s.name.rfind("then ", 0) == 0;
        // "status 0" and "status 1" share one kind, so the second is refused although the names
        // differ.
        const std::string kind = is_status ? "status" : is_input ? "stdin" : s.name;
        // Input may come in chunks, with actions between them; every other
        // section but an action comes once.
        const bool repeated = is_input ? after_input : !is_action && !seen.insert(kind).second;
        if (repeated) {
            error = "line " + std::to_string(s.line) + ": a second \"--- " + kind + "\" section" +
                    (is_input ? " with no \"--- then\" before it" : "");
            return false;
        }
        // Other sections leave the flag alone: stdin, stdout, stdin is refused, while stdin, then,
        // stdin is accepted.
        if (is_input || is_action) after_input = is_input;
        if (is_status) {
            if (!parse_status(s, out.status, error)) return false;
        } else if (is_input) {
            stage.input.emplace();
            if (!input_chunk(s, *stage.input, error)) return false;
            // The chunk is copied to the joined input before the stage is moved away on the next
            // line.
            out.input += *stage.input;
            out.stages.push_back(std::move(stage));
            // A moved-from stage has no dependable contents; a new one makes sure that the next
            // chunk starts with no actions and no input.
            stage = Stage{};
        } else if (is_action) {
            Action& a = stage.actions.emplace_back();
            if (!parse_action(std::string_view(s.name).substr(5), s.line, s.lines, a, error)) return false;
        } else if (s.name == "stdout") {
            if (!literal_lines(s, out.output, error)) return false;
        } else if (s.name == "stderr") {
            if (!literal_lines(s, out.errors, error)) return false;
        } else if (s.name == "BULK") {
            // Fixture sections are stored unread. One with no lines still sets the optional, which
            // differs from a case that lacks the section.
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
                    "\" (known: BULK, NEWBULK, stdin, stdin (no final newline), then ACTION, stdout, stderr, "
                    "status N, BULK after, NEWBULK after, options)";
            return false;
        }
    }
    // Action A, stdin, action B gives two stages: A with the chunk, then B without input. A case
    // that ends with stdin gets no empty stage here.
    if (!stage.actions.empty()) out.stages.push_back(std::move(stage));
    return consistent(out, error);
}

}  // namespace transcript
