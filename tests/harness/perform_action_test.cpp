// The file actions between commands: a write is another program writing the
// file in place, seen through a descriptor opened before it; a failed action
// names its line.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "case_file.hpp"
#include "perform_action.hpp"
#include "work_files.hpp"

namespace transcript {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory of its own and removes it afterwards, so no test sees files
// of another.
class PerformAction : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so it needs a string that can be
        // changed; work_ is taken from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "perform_action.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        work_ = pattern;
    }
    void TearDown() override { fs::remove_all(work_); }

    // The action of a case that holds nothing else.
    static Action action(const std::string& section) {
        Case c;
        std::string error;
        EXPECT_TRUE(parse_case("--- then " + section, c, error)) << error;
        return c.stages.at(0).actions.at(0);
    }

    fs::path work_;
};

TEST_F(PerformAction, WriteChangesTheFileInPlace) {
    ASSERT_TRUE(write_image(work_ / "BULK", build_fixture("record 1 1\nrecord 2 5")));
    // Stays open through both writes. Had a write put a new file under the name, this descriptor
    // would still show the old bytes.
    const int before = open((work_ / "BULK").c_str(), O_RDONLY);  // as the program holds it
    ASSERT_GE(before, 0);
    struct stat was{};
    ASSERT_EQ(fstat(before, &was), 0);

    EXPECT_EQ(perform_action(action("write BULK\nstart\nrecord 1 9\n"), work_), "");
    unsigned char word[4] = {};
    ASSERT_EQ(pread(before, word, 4, 0), 4);
    EXPECT_EQ(get_word(word), 9);
    // Byte 11840 is the first word of record 2, which only start carries over.
    ASSERT_EQ(pread(before, word, 4, RECORD_BYTES), 4);
    EXPECT_EQ(get_word(word), 5) << "start keeps the records that the write does not name";

    // Without start the image holds record 1 alone, so the file goes from 23680 bytes to 11840.
    EXPECT_EQ(perform_action(action("write BULK\nrecord 1 7\n"), work_), "");
    struct stat now{};
    ASSERT_EQ(fstat(before, &now), 0);
    EXPECT_EQ(now.st_size, RECORD_BYTES) << "the file is cut to the new image's length";
    struct stat named{};
    ASSERT_EQ(stat((work_ / "BULK").c_str(), &named), 0);
    // The name still leads to the file that was there at the beginning.
    EXPECT_EQ(named.st_ino, was.st_ino);
    close(before);
}

TEST_F(PerformAction, WriteStartsAMissingFileFromNothing) {
    // With no file yet, start adds nothing: the result equals a fixture without it.
    EXPECT_EQ(perform_action(action("write NEWBULK\nstart\nrecord 1 3\n"), work_), "");
    EXPECT_EQ(read_image(work_ / "NEWBULK"), build_fixture("record 1 3"));
}

TEST_F(PerformAction, FailuresNameTheLineAndTheCause) {
    // The directory is empty, so the named files are missing. In the last row the outer number is
    // the section's line and the inner one the directive's; records count from 1, so record 0 is
    // refused.
    const std::pair<const char*, const char*> rows[] = {
        {"mv OLD BULK", "line 1: mv OLD BULK: No such file or directory"},
        {"rm BULK", "line 1: rm BULK: No such file or directory"},
        {"ln BULK OTHER", "line 1: ln BULK OTHER: No such file or directory"},
        {"write BULK\nrecord 0 1\n", "line 1: write BULK: line 2:"},
    };
    for (const auto& [section, message] : rows) {
        const std::string why = perform_action(action(section), work_);
        EXPECT_EQ(why.rfind(message, 0), 0u) << section << " -> " << why;
    }
}

}  // namespace
}  // namespace transcript
