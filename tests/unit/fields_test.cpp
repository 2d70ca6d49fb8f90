// The fields of a command line: UPCASE, GETFLD, GETNAM and the integer value of
// a field, each as a table of lines and what the routine finds in them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "console/fields.hpp"
#include "store/record_key.hpp"
#include "store/run_end.hpp"

namespace vanto {
namespace {

// Checks how an 80-column command line is split into fields, by running tables of short texts
// through UPCASE, GETFLD, integer_value and GETNAM. Texts for the last three first become a line
// of 80 words through line_of, and results are turned back into plain bytes for comparison.
// Columns count from 1, and a search from column 0 stands for the start of the line, where commas
// are treated differently from a search further on. integer_value takes what GETFLD left in the
// value and type, so its rows go through both calls in that order.
constexpr int NO_CHANGE = -7;  // an IEND that the call should leave alone

// A folded command line as CMDCHR holds it: one character a word, blank
// padded to 80 columns.
std::array<std::int32_t, 80> line_of(const std::string& text) {
    // Word k holds column k + 1. Text past column 80 is dropped, and a shorter text is filled out
    // with blanks, so no word is left unset.
    std::array<std::int32_t, 80> words;
    for (std::size_t k = 0; k < words.size(); ++k) words[k] = column_word(k < text.size() ? text[k] : ' ');
    return words;
}

// Built from the iterators rather than as a C string, so the zero bytes of an empty field stay in
// the result and can be compared.
std::string text_of(const FieldValue& v) { return std::string(v.text.begin(), v.text.end()); }

// Unpacks the two words low byte first, so bits 0 to 7 of the first word give character 1. The
// cast to unsigned keeps the shift free of sign bits when a word's top byte is above 127.
std::string bytes_of(const Name& n) {
    std::string s;
    for (std::int32_t w : {n.first, n.second})
        for (int k = 0; k < 4; ++k) s.push_back(static_cast<char>(static_cast<std::uint32_t>(w) >> (8 * k) & 0xFF));
    return s;
}

// The count limits the folding: 2 turns "abc" into "ABc", while 0 and -1 change nothing. Bytes
// above 127 must come through as they were.
TEST(Upcase, FoldsAToZOnly) {
    struct Row {
        std::string text;
        int count;
        std::string folded;
    };
    const Row rows[] = {
        {"abc xyz", 7, "ABC XYZ"},
        {"abc", 2, "ABc"},
        {"abc", 0, "abc"},
        {"abc", -1, "abc"},
        {"`az{@[09+-.,", 12, "`AZ{@[09+-.,"},  // the neighbours of a-z stay
        {"\xE1\xE9\xFF\x80", 4, "\xE1\xE9\xFF\x80"},
    };
    for (const Row& row : rows) {
        // UPCASE writes in place and the row is const, so it works on a copy.
        std::string text = row.text;
        UPCASE(text.data(), row.count);
        EXPECT_EQ(text, row.folded) << row.text << " / " << row.count;
    }
}

// An empty field has FIELD_NONE as its type but still reports the column of its comma, which sets
// it apart from no field at all, where IPOS comes back 0.
struct FieldRow {
    const char* why;
    std::string line;
    int ipos;             // on entry
    int want_ipos, want_iend, want_type;
    double want_number;   // for a number field
    std::string want_text;  // for a name field: its 8 characters
};

TEST(Getfld, FindsAndClassifiesFields) {
    // The character appended to these 79 blanks stands in column 80, the last one.
    const std::string tail79(79, ' ');
    // From a later column one comma is passed over as the separator, and a second one makes an
    // empty field. In "A,,5" from 2, the comma in column 2 is skipped and the one in column 3
    // gives IPOS = IEND = 3. From 0 the first comma already counts, so ",5" gives 1 and 1.
    const FieldRow rows[] = {
        {"a number", "  12 34", 0, 3, 4, FIELD_NUMBER, 12, ""},
        {"from a column, the next field", "  12 34", 5, 6, 7, FIELD_NUMBER, 34, ""},
        {"a fraction", "12.9", 0, 1, 4, FIELD_NUMBER, 12.9, ""},
        {"a point at the end", "5.", 0, 1, 2, FIELD_NUMBER, 5, ""},
        {"a negative fraction", "-12.9", 0, 1, 5, FIELD_NUMBER, -12.9, ""},
        {"from 0, a leading comma is an empty field", ",5", 0, 1, 1, FIELD_NONE, 0, ""},
        {"from 0, a comma after blanks too", "   ,5", 0, 4, 4, FIELD_NONE, 0, ""},
        {"from 2, a comma in column 2 is skipped", "L,5", 2, 3, 3, FIELD_NUMBER, 5, ""},
        {"one comma between fields is skipped", "A,5", 2, 3, 3, FIELD_NUMBER, 5, ""},
        {"a second comma is an empty field", "A,,5", 2, 3, 3, FIELD_NONE, 0, ""},
        {"blanks around the comma", "A , ,5", 2, 5, 5, FIELD_NONE, 0, ""},
        {"= and / are skipped", "=/= 5/", 0, 5, 5, FIELD_NUMBER, 5, ""},
        {"= and / end a field", "AB=5", 0, 1, 2, FIELD_NAME, 0, "AB      "},
        {"a sign ends a field", "12+34", 0, 1, 2, FIELD_NUMBER, 12, ""},
        {"and begins the next", "12+34", 3, 3, 5, FIELD_NUMBER, 34, ""},
        {"a minus likewise", "12-34", 3, 3, 5, FIELD_NUMBER, -34, ""},
        {"a sign inside a name ends it", "AB-5", 0, 1, 2, FIELD_NAME, 0, "AB      "},
        {"a second point ends a field", "1.2.3", 0, 1, 3, FIELD_NUMBER, 1.2, ""},
        {"and begins the next", "1.2.3", 4, 4, 5, FIELD_NUMBER, 0.3, ""},
        {"in a name too", "A.B.C", 0, 1, 3, FIELD_NAME, 0, "A.B     "},
        {"a lone +", "+", 0, 1, 1, FIELD_NUMBER, 0, ""},
        {"a lone -", " - ", 0, 2, 2, FIELD_NUMBER, 0, ""},
        {"a lone point", ".", 0, 1, 1, FIELD_NUMBER, 0, ""},
        {"a sign and a point", "-.", 0, 1, 2, FIELD_NUMBER, 0, ""},
        {"E between digits is a name", "1E5", 0, 1, 3, FIELD_NAME, 0, "1E5     "},
        {"a letter at the end", "12345X", 0, 1, 6, FIELD_NAME, 0, "12345X  "},
        {"a long name ends where the field ends", "ABCDEFGHIJ 5", 0, 1, 10, FIELD_NAME, 0, "ABCDEFGH"},
        {"a name of 21 characters is no conversion", "ABCDEFGHIJKLMNOPQRSTU", 0, 1, 21, FIELD_NAME, 0, "ABCDEFGH"},
        {"a tab makes a name", "5\t", 0, 1, 2, FIELD_NAME, 0, "5\t      "},
        {"a byte above 127 makes a name", "5\xE9", 0, 1, 2, FIELD_NAME, 0, "5\xE9      "},
        {"20 characters convert", "12345678901234567890", 0, 1, 20, FIELD_NUMBER, 12345678901234567890.0, ""},
        {"20 with the sign", "-1234567890123456789", 0, 1, 20, FIELD_NUMBER, -1234567890123456789.0, ""},
        {"a field to column 80", tail79 + "7", 0, 80, 80, FIELD_NUMBER, 7, ""},
        {"a name to column 80", std::string(77, ' ') + "ABC", 0, 78, 80, FIELD_NAME, 0, "ABC     "},
        {"a field starting at column 80", tail79 + "7", 80, 80, 80, FIELD_NUMBER, 7, ""},
    };
    for (const FieldRow& row : rows) {
        SCOPED_TRACE(row.why);
        const auto line = line_of(row.line);
        // The starting values 99 match no expected result, so an output that the call fails to set
        // shows up below.
        int ipos = row.ipos, iend = NO_CHANGE, type = 99;
        FieldValue val;
        val.number = 99;
        GETFLD(line, ipos, iend, val, type);
        EXPECT_EQ(ipos, row.want_ipos);
        EXPECT_EQ(iend, row.want_iend);
        EXPECT_EQ(type, row.want_type);
        if (type == FIELD_NUMBER) {
            EXPECT_DOUBLE_EQ(val.number, row.want_number);
        }
        // Only 8 characters of a name are kept although IEND covers the whole field: "ABCDEFGHIJ"
        // ends at 10 and yields "ABCDEFGH".
        if (type == FIELD_NAME) {
            EXPECT_EQ(text_of(val), row.want_text);
        }
        // An empty field must clear the value too: the number goes from 99 to 0, and the text is
        // zero bytes, not blanks.
        if (type == FIELD_NONE) {
            EXPECT_EQ(val.number, 0);
            EXPECT_EQ(text_of(val), std::string(8, '\0'));
        }
    }
}

// With no field left, IPOS returns 0 in each row, but IEND is set to 0 only when the search began
// at 0. From a later column it keeps the caller's value. A start of 81 is one past a field that
// ends in column 80.
TEST(Getfld, NoField) {
    struct Row {
        const char* why;
        std::string line;
        int ipos;
        int want_iend;
    };
    const Row rows[] = {
        {"a blank line from 0 sets IEND to 0", "", 0, 0},
        {"only separators from 0", " = / ", 0, 0},
        {"nothing after the last field keeps IEND", "A", 2, NO_CHANGE},
        {"a trailing single comma is skipped", "A,", 2, NO_CHANGE},
        {"IPOS 81 returns at once", "", 81, NO_CHANGE},
        {"IPOS 81 even on a full line", std::string(80, '5'), 81, NO_CHANGE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const auto line = line_of(row.line);
        int ipos = row.ipos, iend = NO_CHANGE, type = 99;
        FieldValue val;
        val.number = 99;
        GETFLD(line, ipos, iend, val, type);
        EXPECT_EQ(ipos, 0);
        EXPECT_EQ(iend, row.want_iend);
        EXPECT_EQ(type, FIELD_NONE);
        EXPECT_EQ(val.number, 0);
    }
}

TEST(Getfld, NumberOf21CharactersEndsTheRun) {
    // With this handler the end of a run arrives as a RunEnded exception, which the test can catch
    // and inspect.
    set_end_handler(throw_run_ended);
    // The sign counts towards the length: the second text has 20 digits and is still too long,
    // while 20 characters in all convert.
    for (const std::string text : {"123456789012345678901", "-12345678901234567890", "1.23456789012345678901"}) {
        const auto line = line_of(text);
        int ipos = 0, iend = 0, type = 0;
        FieldValue val;
        try {
            GETFLD(line, ipos, iend, val, type);
            ADD_FAILURE() << text << " converted";
        } catch (const RunEnded& end) {
            EXPECT_EQ(end.status, IO_ERROR_STATUS) << text;
        }
    }
    set_end_handler(nullptr);
}

TEST(IntegerValue, TruncatesTowardZeroWithinThirtyTwoBits) {
    // The fraction is cut before the range matters: 2147483647.9 still fits as INT32_MAX, but
    // 2147483648 gives INT32_MIN. That result therefore stands both for the true value -2147483648
    // and for any row out of range. The longest number here has 20 characters, so GETFLD still
    // converts it.
    const std::pair<std::string, std::int32_t> rows[] = {
        {"12.9", 12},
        {"-12.9", -12},
        {".9", 0},
        {"-.9", 0},
        {"2147483647", INT32_MAX},
        {"2147483647.9", INT32_MAX},
        {"2147483648", INT32_MIN},
        {"-2147483648", INT32_MIN},
        {"-2147483648.9", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"99999999999999999999", INT32_MIN},
        {"ABC", 0},  // a name
        {",", 0},    // an empty field
        {"", 0},     // no field
    };
    for (const auto& [text, want] : rows) {
        const auto line = line_of(text);
        int ipos = 0, iend = 0, type = 0;
        FieldValue val;
        GETFLD(line, ipos, iend, val, type);
        EXPECT_EQ(integer_value(val, type), want) << text;
    }
}

TEST(Getnam, NameOfAField) {
    // The explicit length is needed because the literal starts with zero bytes and would otherwise
    // give an empty string.
    const std::string no_name("\0\0\0\0    ", 8);
    // Characters 4 and 8 decide whether a name is accepted, with codes 16 to 127 passing. A bad
    // byte in column 3 goes through, as in the row with E9 before D, whose literal is split so
    // that D is not read as part of the hex escape.
    const std::pair<std::string, std::string> rows[] = {
        {"ABC 5", "ABC     "},
        {"ABCDEFGHIJ", "ABCDEFGH"},
        {"12345 3", "12345   "},      // digits are a name too
        {"-5", "-5      "},
        {"12+34", "12      "},        // the number field ends at the sign
        {"1234567890123", "12345678"},  // a number field's first 8 characters
        {"AB\xE9" "D", "AB\xE9" "D    "},   // only the 4th and the 8th are tested
        {"ABC\x10", "ABC\x10    "},   // code 16 passes
        {"ABC\x7F", "ABC\x7F    "},   // and 127
        {"ABC\x0F", no_name},
        {"ABC\x80", no_name},
        {"ABC\t", no_name},
        {"ABC\xE9XYZ", no_name},
        {"ABCDEFG\t", no_name},
        {"ABCDEFG\xE9", no_name},
        {"ABCDEFG\xE9Z", no_name},      // the 8th, not the last
        {"", no_name},
        {",ABC", no_name},              // an empty field
    };
    for (const auto& [text, want] : rows) {
        // Starts from a value that no row expects, so a call that leaves the name untouched fails.
        Name name{1, 1};
        GETNAM(line_of(text), name);
        EXPECT_EQ(bytes_of(name), want) << text;
    }
    // Compares with the constant itself; together with the blank row above, this ties NO_NAME to
    // the bytes of no_name.
    Name name{1, 1};
    GETNAM(line_of(""), name);
    EXPECT_EQ(name, NO_NAME);
}

}  // namespace
}  // namespace vanto
