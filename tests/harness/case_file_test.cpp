// Case files: sections, literal lines and their escapes.

#include <gtest/gtest.h>

#include "case_file.hpp"

namespace transcript {
namespace {

TEST(CaseFile, SectionsAndLiteralLines) {
    Case c;
    std::string error;
    ASSERT_TRUE(parse_case("Two lines\nof description.\n"
                           "--- BULK\nheader\n"
                           "--- stdin\nS\n\n a\\tb \n"
                           "--- stdout\n X\\x80\\\\\\0 \n"
                           "--- stderr\n10\n"
                           "--- status 10\n\n"
                           "--- BULK after\nunchanged\n",
                           c, error))
        << error;
    EXPECT_EQ(c.description, "Two lines\nof description.\n");
    ASSERT_TRUE(c.bulk.has_value());
    EXPECT_EQ(c.bulk->at(0).text, "header");
    EXPECT_EQ(c.bulk->at(0).number, 4);
    // Blank lines and the blanks at either end of a line are data in a literal section, while the
    // escaped tab arrives decoded.
    EXPECT_EQ(c.input, "S\n\n a\tb \n");
    // The length 6 is needed because the text holds a NUL: built from the pointer alone, the
    // string would stop there and lose its last two bytes.
    EXPECT_EQ(c.output, std::vector<std::string>{std::string(" X\x80\\\0 ", 6)});
    EXPECT_EQ(c.errors, std::vector<std::string>{"10"});
    EXPECT_EQ(c.status, 10);
    EXPECT_FALSE(c.newbulk.has_value());
    EXPECT_TRUE(c.bulk_after.has_value());
    EXPECT_FALSE(c.newbulk_after.has_value());
}

TEST(CaseFile, InputWithoutFinalNewlineAndAbsentSections) {
    Case c;
    std::string error;
    ASSERT_TRUE(parse_case("--- stdin (no final newline)\nS\nQ", c, error)) << error;
    EXPECT_EQ(c.input, "S\nQ");
    EXPECT_TRUE(c.output.empty());
    EXPECT_EQ(c.status, 0);
    // The same Case is parsed into again, so the input left by the first parse has to be cleared
    // even though this text has no stdin section.
    ASSERT_TRUE(parse_case("only a description\n", c, error)) << error;
    EXPECT_EQ(c.input, "");
}

TEST(CaseFile, Options) {
    Case c;
    std::string error;
    ASSERT_TRUE(parse_case("--- stdin\nS\n", c, error)) << error;
    EXPECT_TRUE(c.options.check);
    EXPECT_EQ(c.options.bulk_mode, -1);
    EXPECT_EQ(c.options.file_size_limit, -1);
    ASSERT_TRUE(parse_case("--- options\nno-check  # unsound on purpose\n\nbulk-mode 0444\nunprivileged\n"
                           "bulk-directory\nfile-size-limit 11840\n",
                           c, error))
        << error;
    EXPECT_FALSE(c.options.check);
    // The mode is read as octal: 0444 is decimal 292, and the digit 9 is refused in the test
    // below.
    EXPECT_EQ(c.options.bulk_mode, 0444);
    EXPECT_TRUE(c.options.unprivileged);
    EXPECT_TRUE(c.options.bulk_directory);
    EXPECT_EQ(c.options.file_size_limit, 11840);
}

TEST(CaseFile, RefusesFaultyCases) {
    // Each message is a fragment looked for inside the error, so a row may leave out the line
    // number.
    const std::pair<const char*, const char*> rows[] = {
        {"--- stdout\nx\n--- stdout\n", "line 3: a second \"--- stdout\""},
        {"--- stdin\nx\n--- stdin (no final newline)\n", "a second \"--- stdin\""},
        {"--- stout\n", "unknown section"},
        {"--- status two\n", "0 to 255"},
        {"--- status 0\nQ\n", "line 2: nothing may follow"},
        {"--- stdout\n\\q\n", "line 2: unknown escape"},
        {"--- stdout\nab\\\n", "backslash ends"},
        {"--- stdout\n\\x4\n", "unknown escape"},
        {"--- options\nchecks\n", "line 2: unknown option \"checks\""},
        {"--- options\nbulk-mode 9\n", "unknown option"},
        {"--- options\nfile-size-limit\n", "unknown option"},
        {"--- options\nno-check 1\n", "unknown option"},
    };
    for (const auto& [text, message] : rows) {
        // A fresh error string for each row keeps an earlier row's message from satisfying the
        // search.
        Case c;
        std::string error;
        EXPECT_FALSE(parse_case(text, c, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " -> " << error;
    }
}

}  // namespace
}  // namespace transcript
