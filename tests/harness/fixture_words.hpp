// The tokens of the fixture language: a directive line split into tokens, and
// the word tokens and points that the directives take.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace transcript {

// A fault in a fixture; the message says what is wrong (the builder adds the
// line number).
struct FixtureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Word = std::int32_t;

// The tokens of one directive line: split at blanks and tabs outside single
// quotes; a "#" outside quotes ends the line.
std::vector<std::string> tokenize(std::string_view line);

// "key=value" tokens (a lower-case key, then "="): true and the two parts.
bool split_option(std::string_view token, std::string& key, std::string& value);

// The bytes of a quoted text token ('...'), escapes decoded.
std::string quoted_text(std::string_view token);

// The words of a word token: an integer, a quoted text (blank padded to whole
// words), a repeat COUNT*TOKEN, or a packed time @HOUR10/DAY/MONTH/YEAR.
std::vector<Word> words_of(std::string_view token);

// A word token that must stand for exactly one word.
Word one_word(std::string_view token);

// A plain decimal integer within [low, high].
std::int64_t integer_of(std::string_view token, std::int64_t low, std::int64_t high);

// Points: TIME:VALUE, or gen(T0,STEP,COUNT) for COUNT points at T0, T0 + STEP,
// ... with values 1, 2, 3, ...  Appended to `points` as TIME, VALUE pairs.
void add_points(std::string_view token, std::vector<Word>& points);

// The four bytes of a word, least significant first, and back.
void put_word(unsigned char* at, Word w);
Word get_word(const unsigned char* at);

}  // namespace transcript
