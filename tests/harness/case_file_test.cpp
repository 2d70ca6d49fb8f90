// Case files: sections, literal lines and their escapes.

#include <gtest/gtest.h>

#include <array>

#include "case_file.hpp"

namespace transcript {
namespace {

// Many sections in one case, so that a section read too far or cut too short shows up in its
// neighbour as well. The blank line after the status line is passed over, while a blank line
// within stdin is input.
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
    // Line numbers count from 1 through the whole case text, not within the section: two lines of
    // description and the section line come first, so the first line of the BULK section is number
    // 4.
    EXPECT_EQ(c.bulk->at(0).number, 4);
    // The blank line and the spaces at both ends of the last line are kept as input; only the
    // escape has changed, into a real tab.
    EXPECT_EQ(c.input, "S\n\n a\tb \n");
    // The length is given because the text holds a NUL, where a plain C string would end. The
    // escapes are read once, from left to right: \x80, then \\, then \0, which with the X and the
    // spaces around them makes 6 bytes.
    EXPECT_EQ(c.output, std::vector<std::string>{std::string(" X\x80\\\0 ", 6)});
    EXPECT_EQ(c.errors, std::vector<std::string>{"10"});
    EXPECT_EQ(c.status, 10);
    // A section that is not written leaves its member without a value, even when other sections of
    // the case describe files.
    EXPECT_FALSE(c.newbulk.has_value());
    EXPECT_TRUE(c.bulk_after.has_value());
    EXPECT_FALSE(c.newbulk_after.has_value());
}

TEST(CaseFile, InputWithoutFinalNewlineAndAbsentSections) {
    Case c;
    std::string error;
    // Neither the section nor the text ends in a line feed here, and none may be added. The stages
    // test below has the same section with a line feed after its last line, which is then taken
    // off.
    ASSERT_TRUE(parse_case("--- stdin (no final newline)\nS\nQ", c, error)) << error;
    EXPECT_EQ(c.input, "S\nQ");
    EXPECT_TRUE(c.output.empty());
    EXPECT_EQ(c.status, 0);
    // The same Case is parsed into again, so parse_case has to drop what the first text left in
    // it; otherwise the input would still hold S and Q.
    ASSERT_TRUE(parse_case("only a description\n", c, error)) << error;
    EXPECT_EQ(c.input, "");
}

TEST(CaseFile, Options) {
    Case c;
    std::string error;
    ASSERT_TRUE(parse_case("--- stdin\nS\n", c, error)) << error;
    EXPECT_TRUE(c.options.check);
    // -1 means that the case does not set the option. It has to be a value that no case can write,
    // as 0 is itself a possible mode.
    EXPECT_EQ(c.options.bulk_mode, -1);
    EXPECT_EQ(c.options.file_size_limit, -1);
    // One option a line; a blank line and the text from # on are skipped. The mode is read as
    // octal, so 0444 gives 292 in decimal, while the file size limit is read as decimal.
    ASSERT_TRUE(parse_case("--- options\nno-check  # unsound on purpose\n\nbulk-mode 0444\nunprivileged\n"
                           "bulk-directory\nfile-size-limit 11840\n",
                           c, error))
        << error;
    EXPECT_FALSE(c.options.check);
    EXPECT_EQ(c.options.bulk_mode, 0444);
    EXPECT_TRUE(c.options.unprivileged);
    EXPECT_TRUE(c.options.bulk_directory);
    EXPECT_EQ(c.options.file_size_limit, 11840);
}

TEST(CaseFile, OptionsForDescriptorsLimitsAndTheDirectory) {
    Case c;
    std::string error;
    ASSERT_TRUE(parse_case("--- stdin\nS\n", c, error)) << error;
    EXPECT_EQ(c.options.address_space_limit, -1);
    EXPECT_EQ(c.options.directory_mode, -1);
    // The array is indexed by descriptor number: standard input, standard output, standard error.
    EXPECT_EQ(c.options.closed, (std::array<bool, 3>{false, false, false}));
    // The option may be repeated, once for each descriptor, and in any order: 2 and then 0 set the
    // outer two entries and leave entry 1 alone. The mode 555 is octal without a leading zero too,
    // and 67108864 is 64 * 1024 * 1024.
    ASSERT_TRUE(parse_case("--- options\nclose-descriptor 2\nclose-descriptor 0\naddress-space-limit 67108864\n"
                           "directory-mode 555\n",
                           c, error))
        << error;
    EXPECT_EQ(c.options.closed, (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(c.options.address_space_limit, 67108864);
    EXPECT_EQ(c.options.directory_mode, 0555);
}

// Chunks of input with the actions before them, in the order written; actions
// after the last chunk make a stage of their own.
TEST(CaseFile, StagesOfInputAndActions) {
    // Three stages come out of this text: the symlink before S, the write and the chmod before Q,
    // and the closing of stdout with no input after it. The stdout section between them does not
    // end a stage.
    Case c;
    std::string error;
    ASSERT_TRUE(parse_case("--- then ln -s OLD BULK\n"
                           "--- stdin\nS\n"
                           "--- stdout\n X\n"
                           "--- then write BULK\nstart\nrecord 1 9\n"
                           "--- then chmod 555 .\n"
                           "--- stdin (no final newline)\nQ\n"
                           "--- then close stdout\n\n",
                           c, error))
        << error;
    // The whole input is the chunks joined in order, with the line feed of each kept or left off
    // as its own section line says.
    EXPECT_EQ(c.input, "S\nQ");
    ASSERT_EQ(c.stages.size(), 3u);
    EXPECT_EQ(c.stages[0].input, "S\n");
    EXPECT_EQ(c.stages[1].input, "Q");
    // No value, rather than an empty chunk, tells that nothing is to be fed after these actions.
    EXPECT_FALSE(c.stages[2].input.has_value());
    ASSERT_EQ(c.stages[0].actions.size(), 1u);
    ASSERT_EQ(c.stages[1].actions.size(), 2u);
    ASSERT_EQ(c.stages[2].actions.size(), 1u);
    const Action& write = c.stages[1].actions[0];
    EXPECT_EQ(write.kind, Action::Kind::write);
    EXPECT_EQ(write.name, "BULK");
    EXPECT_EQ(write.line, 6);
    ASSERT_EQ(write.body.size(), 2u);
    EXPECT_EQ(write.body[1].text, "record 1 9");
    EXPECT_EQ(write.body[1].number, 8);
    EXPECT_EQ(c.stages[2].actions[0].kind, Action::Kind::close_stdout);
}

// Which name an action acts on, and which it takes from: a swap would move or
// link the wrong way.
TEST(CaseFile, ActionForms) {
    using Kind = Action::Kind;
    // A form that takes no source, name or mode leaves it empty or 0. For both kinds of link the
    // source is what the link leads to and the name is the link that is made.
    const struct {
        const char* text;
        Kind kind;
        const char* source;
        const char* name;
        int mode;
    } rows[] = {
        {"write NEWBULK", Kind::write, "", "NEWBULK", 0},
        {"mv NEWBULK BULK", Kind::move, "NEWBULK", "BULK", 0},
        {"rm BULK", Kind::remove, "", "BULK", 0},
        {"ln -s NEWBULK BULK", Kind::symlink, "NEWBULK", "BULK", 0},
        {"ln BULK OLD", Kind::link, "BULK", "OLD", 0},
        {"chmod 0444 BULK", Kind::chmod, "", "BULK", 0444},
        {"chmod 555 .", Kind::chmod, "", ".", 0555},
        {"close stdout", Kind::close_stdout, "", "", 0},
    };
    for (const auto& row : rows) {
        Case c;
        std::string error;
        ASSERT_TRUE(parse_case(std::string("--- then ") + row.text + "\n", c, error)) << row.text << ": " << error;
        // The reference points into c, so it holds only within this turn of the loop. With at() a
        // missing stage or action throws instead of reading past the end.
        const Action& a = c.stages.at(0).actions.at(0);
        EXPECT_EQ(a.kind, row.kind) << row.text;
        EXPECT_EQ(a.source, row.source) << row.text;
        EXPECT_EQ(a.name, row.name) << row.text;
        EXPECT_EQ(a.mode, row.mode) << row.text;
        // The text is the section line without its "--- then ", as perform_action puts it into its
        // messages.
        EXPECT_EQ(a.text, row.text);
    }
}

TEST(CaseFile, RefusesFaultyCases) {
    // Each message is only a part of the error that must come back; rows that give a line number
    // also check the counting. The name rows keep actions inside the working directory: a slash or
    // ".." is refused, and "." is refused for rm although chmod takes it.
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
        // options of descriptors, limits and the directory
        {"--- options\nclose-descriptor 3\n", "line 2: unknown option \"close-descriptor 3\""},
        {"--- options\nclose-descriptor\n", "unknown option"},
        {"--- options\naddress-space-limit -1\n", "unknown option"},
        {"--- options\ndirectory-mode 8\n", "unknown option"},
        {"--- options\nclose-descriptor 0\n--- stdin\nQ\n", "close-descriptor 0 gives the program no input"},
        {"--- options\nclose-descriptor 1\n--- stdin\n--- then close stdout\n", "line 4: close stdout, but"},
        // chunks of input and the actions between them
        {"--- stdin\nS\n--- stdout\n--- stdin\nQ\n", "line 4: a second \"--- stdin\" section with no \"--- then\""},
        {"--- then cp BULK OLD\n", "line 1: \"--- then cp BULK OLD\": unknown action"},
        {"--- then mv BULK\n", "unknown action"},
        {"--- then ln -s BULK\n", "unknown action"},
        {"--- then close stdin\n", "unknown action"},
        {"--- then chmod 9 BULK\n", "octal"},
        {"--- then rm ../BULK\n", "\"../BULK\" is not a plain name"},
        {"--- then rm ..\n", "not a plain name"},
        {"--- then rm .\n", "not a plain name"},
        {"--- then chmod 755 ..\n", "not a plain name"},
        {"--- then ln -s /etc/passwd BULK\n", "\"/etc/passwd\" is not a plain name"},
        {"--- then mv BULK sub/BULK\n", "not a plain name"},
        {"--- then write ../BULK\nstart\n", "not a plain name"},
        {"--- then rm BULK\n\nheader\n", "line 3: \"--- then rm BULK\": nothing may follow"},
        {"--- then write BULK\nunchanged\n", "does not describe a write"},
        {"--- then write BULK\n# first\nabsent\n", "does not describe a write"},
    };
    for (const auto& [text, message] : rows) {
        // A new Case and error for each row, so that a message left by the row before cannot make
        // this one pass.
        Case c;
        std::string error;
        EXPECT_FALSE(parse_case(text, c, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << " -> " << error;
    }
}

}  // namespace
}  // namespace transcript
