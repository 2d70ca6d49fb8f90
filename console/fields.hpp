// Fields of a command line.
//
// Fields are separated by blanks, "=" and "/", and by single commas; a second
// comma before the next field, or a comma before the first field of a line
// that is all arguments, marks an empty field; "+" and "-" end a field and
// begin the next one.  A field of digits with at most one point (and a sign in
// front) is a number; a field with any other character is a name.
#pragma once

#include <array>
#include <cstdint>

#include "store/record_key.hpp"
#include "store/words.hpp"

namespace vanto {

// IFTYP, the kind of a field.
inline constexpr int FIELD_NUMBER = 1;
inline constexpr int FIELD_NAME = -1;
inline constexpr int FIELD_NONE = 0;  // an empty field, or no field

// VAL of a field: the number of a number field, the first 8 characters of a
// name field (blank padded); zero otherwise.
struct FieldValue {
    double number = 0;
    std::array<char, 8> text{};
};

// The word of a column that holds character c: c, then three blanks.
inline std::int32_t column_word(char c) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned char>(c)) | 0x20202000u);
}

// Folds a to z of the first `count` characters to upper case; nothing else.
void UPCASE(char* text, int count);

// The next field of LINE (one character a word, its last word column 80).
// IPOS 0 asks for the first field of a line that is all arguments; 1 to 80
// starts the search at that column.  On return:
//   number  IFTYP  1, IPOS its first column, IEND its last, VAL its number
//   name    IFTYP -1, IPOS and IEND likewise, VAL its first 8 characters
//   empty   IFTYP  0, IPOS = IEND = the column of the comma, VAL 0
//   none    IFTYP  0, IPOS 0, IEND unchanged (0 when IPOS was 0), VAL 0
// A number field of more than 20 characters ends the run with the I/O report.
void GETFLD(ConstWords LINE, int& IPOS, int& IEND, FieldValue& VAL, int& IFTYP);

// The record name that the field at the start of LINE stands for: its first 8
// characters, blank padded, or the no-name value for an empty field, no field,
// or a name whose 4th or 8th character is not a code from 16 to 127.
void GETNAM(ConstWords LINE, Name& NAME);

// The integer value of a field: its number truncated toward zero, and
// -2147483648 when that does not fit 32 bits; 0 for anything but a number.
std::int32_t integer_value(const FieldValue& val, int iftyp);

// The integer value of the first field of a line that is all arguments (an
// answer to a question), when that field is a number.
bool first_number(ConstWords line, std::int32_t& value);

// The same truncated to 64 bits (the segment dump's record number).
std::int64_t integer_value_64(const FieldValue& val, int iftyp);

}  // namespace vanto
