// The escapes of transcript cases, in literal sections and in quoted fixture
// text: \\ a backslash, \0 a NUL byte, \t a tab, \xHH the byte HH.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace transcript {

// The bytes that the escaped text stands for.  Any other backslash sequence is
// an error: `error` says which, and the result is empty.
std::string unescape(std::string_view text, std::string& error);

// The text as a case writes it: backslash, NUL and tab by their escapes, every
// other byte below 32, 127 and every byte above 127 as \xHH.
std::string escape(std::string_view bytes);

// The lines of a text, without their line feeds; a last line without one
// still counts.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace transcript
