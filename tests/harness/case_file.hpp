// A transcript case file: the description, then sections that each begin with
// a line starting "--- " (the layout is in tests/transcripts/README.md).
#pragma once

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
    long long file_size_limit = -1;  // bytes a file may grow to (RLIMIT_FSIZE); -1 none
};

struct Case {
    std::string description;
    std::optional<FixtureText> bulk;        // starting BULK; none: no file
    std::optional<FixtureText> newbulk;     // starting NEWBULK
    std::string input;                      // the bytes fed to standard input
    std::vector<std::string> output;        // expected standard output, line by line
    std::vector<std::string> errors;        // expected standard error, line by line
    int status = 0;                         // expected exit status
    std::optional<FixtureText> bulk_after;  // none: not checked
    std::optional<FixtureText> newbulk_after;
    RunOptions options;
};

// Parses the text of a case file.  On a fault returns false with `error`
// naming the line and the fault.
bool parse_case(std::string_view text, Case& out, std::string& error);

}  // namespace transcript
