// What a transcript run produced against what its case expects, told so that
// the first difference can be found at once.
#pragma once

#include <string>
#include <vector>

#include "fixture.hpp"

namespace transcript {

// Empty when the output is exactly the expected lines, each ended by a line
// feed; otherwise the first differing line, expected against actual, with
// non-printing bytes escaped.
std::string compare_lines(const std::string& stream, const std::vector<std::string>& expected,
                          const std::string& actual);

// Empty when the files are equal (both absent, or the same bytes); otherwise
// the two lengths and the first differing record and word with both values.
std::string compare_files(const std::string& name, const FileImage& expected, const FileImage& actual);

// Output as a case section writes it: "--- stdout" and the escaped lines (a
// line that would read as a section line gets its first "-" escaped).
std::string as_case_section(const std::string& section, const std::string& output);

}  // namespace transcript
