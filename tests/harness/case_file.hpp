// A transcript case file: the description, then sections that each begin with
// a line starting "--- " (the layout is in tests/transcripts/README.md).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace transcript {

// A line of a fixture section, with its line number in the case file for
// messages.
struct SourceLine {
    int number;
    std::string text;
};
using FixtureText = std::vector<SourceLine>;

// How a case's run is set up beyond its files and input ("--- options").
struct RunOptions {
    bool check = true;             // the structural check of the files that the run changed
    int bulk_mode = -1;            // permission bits of the starting BULK; -1 leaves them
    bool bulk_directory = false;   // BULK is an empty directory instead of a file
    bool unprivileged = false;     // run without the power to pass over permission bits
    long long file_size_limit = -1;      // bytes a file may grow to (RLIMIT_FSIZE); -1 none
    long long address_space_limit = -1;  // bytes of address space (RLIMIT_AS); -1 none
    int directory_mode = -1;       // permission bits of the working directory while the program runs
    std::array<bool, 3> closed{};  // standard input, output, error closed when the program starts
};

// What another process does to the run's files, or to the program's standard
// output, between two commands ("--- then ACTION").  Names are plain names in
// the run's working directory (no "/", not ".."; "." only as the directory
// that chmod changes): a case cannot reach outside its directory, not even
// through a link that it makes.
struct Action {
    enum class Kind { write, move, remove, symlink, link, chmod, close_stdout };
    Kind kind = Kind::write;
    int line = 0;        // of its section line, for messages
    std::string text;    // as written after "--- then "
    std::string name;    // the file that it writes, makes, removes or changes ("." the directory itself)
    std::string source;  // what mv moves, what ln links to
    int mode = 0;        // chmod's permission bits
    FixtureText body;    // write's directives; `start` is the file's bytes when the action runs
};

// Actions and the chunk of standard input that follows them.  The first
// stage's actions run before the program starts, every later stage's once it
// has read all the input before them and waits for more; a last stage without
// a chunk holds the actions after the last chunk, before the input ends.
struct Stage {
    std::vector<Action> actions;
    std::optional<std::string> input;
};

struct Case {
    std::string description;
    std::optional<FixtureText> bulk;        // starting BULK; none: no file
    std::optional<FixtureText> newbulk;     // starting NEWBULK
    std::string input;                      // every chunk of standard input, in order
    std::vector<Stage> stages;              // the same chunks with the actions between them
    std::vector<std::string> output;        // expected standard output, line by line
    std::vector<std::string> errors;        // expected standard error, line by line
    int status = 0;                         // expected exit status
    std::optional<FixtureText> bulk_after;  // none: not checked
    std::optional<FixtureText> newbulk_after;
    RunOptions options;
};

// Parses the text of a case file.  On a fault returns false with `error`
// naming the line and the fault.  A write action's directives are read when
// it runs, against the file as it is then.
bool parse_case(std::string_view text, Case& out, std::string& error);

}  // namespace transcript
