// The fixture language of transcript cases: a few directives that describe a
// bulk file, turned into its bytes (tests/transcripts/README.md lists them).
//
// A file is built from zero bytes, record by record: a record that a directive
// writes gets its words from word 1 on, least significant byte first, and zero
// bytes to the end of its 11,840 bytes; the file is as long as its highest
// record written.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "case_file.hpp"
#include "fixture_words.hpp"

namespace transcript {

inline constexpr std::int64_t RECORD_BYTES = 11840;
inline constexpr int SEGMENT_WORDS = 740;
inline constexpr int RECORD_WORDS = RECORD_BYTES / 4;  // all that a record can hold
inline constexpr int SEGMENT_POINTS = 369;

struct FileImage {
    bool exists = false;
    std::vector<unsigned char> bytes;
    bool operator==(const FileImage&) const = default;
};

// The file that a fixture section describes.  `starting` is the case's
// starting file, to which `start` and `unchanged` in an "after" section refer;
// nullptr for a starting section, where those are refused.  Throws
// FixtureError, its message beginning with the case file's line number.
FileImage build_fixture(const FixtureText& text, const FileImage* starting = nullptr);

// The same for text of one directive a line (unit tests, fuzz seeds).
FileImage build_fixture(std::string_view text, const FileImage* starting = nullptr);

// Word w (from 1) of record r (from 1) of the bytes; 0 past their end.
Word word_at(const std::vector<unsigned char>& bytes, std::int64_t r, int w);

}  // namespace transcript
