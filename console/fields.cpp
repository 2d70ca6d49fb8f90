/*
 * Cuts a command line, held one character a word, into number and name fields and converts them to
 * names and integers. GETFLD does the scanning; GETNAM and first_number call it with IPOS 0 for
 * the first field, and the integer functions convert the VAL and IFTYP it returns. No position is
 * kept between calls: a caller reaches the next field by passing the column after IEND.
 */
#include "console/fields.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "store/run_end.hpp"

namespace vanto {
namespace {

constexpr int LONGEST_NUMBER = 20;  // characters the number conversion holds

// The whole word is compared, so a character not followed by three blanks matches nothing.
bool holds(std::int32_t word, char c) { return word == column_word(c); }
char character(std::int32_t word) { return static_cast<char>(static_cast<std::uint32_t>(word) & 0xFFu); }

bool is_separator(std::int32_t word) { return holds(word, ' ') || holds(word, '=') || holds(word, '/'); }
bool ends_field(std::int32_t word) {
    return is_separator(word) || holds(word, ',') || holds(word, '+') || holds(word, '-');
}
bool is_digit(std::int32_t word) {
    for (char d = '0'; d <= '9'; ++d)
        if (holds(word, d)) return true;
    return false;
}

// A decimal real: optional sign, digits, at most one point, no exponent; a field
// without a digit reads as 0.
double decimal_value(const std::string& text) {
    // The sign is skipped here and applied at the end, since from_chars accepts no leading plus.
    std::size_t start = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (text.find_first_of("0123456789") == std::string::npos) return 0;
    double value = 0;
    std::from_chars(text.data() + start, text.data() + text.size(), value, std::chars_format::fixed);
    return text[0] == '-' ? -value : value;
}

}  // namespace

void UPCASE(char* text, int count) {
    for (int k = 0; k < count; ++k)
        if (text[k] >= 'a' && text[k] <= 'z') text[k] = static_cast<char>(text[k] - 32);
}

void GETFLD(ConstWords LINE, int& IPOS, int& IEND, FieldValue& VAL, int& IFTYP) {
    const int last = static_cast<int>(LINE.size());
    VAL = FieldValue{};
    IFTYP = FIELD_NONE;
    if (IPOS > last) {
        IPOS = 0;
        return;
    }
    const bool whole_line = IPOS <= 0;
    if (whole_line) IEND = 0;
    int c = whole_line ? 1 : IPOS;

    // One comma only closes the field before it. In "A,,B" a search from column 2 skips the first
    // comma and reports an empty field at column 3; a search from column 4 then finds B.
    bool comma_skipped = false;
    for (; c <= last; ++c) {
        if (is_separator(LINE(c))) continue;
        if (holds(LINE(c), ',')) {
            if (whole_line || comma_skipped) {
                IPOS = IEND = c;
                return;
            }
            comma_skipped = true;
            continue;
        }
        break;
    }
    if (c > last) {
        IPOS = 0;
        return;
    }

    IFTYP = FIELD_NUMBER;
    IPOS = c;
    int p = (holds(LINE(c), '+') || holds(LINE(c), '-')) ? c + 1 : c;
    bool point_seen = false;
    for (; p <= last; ++p) {
        if (ends_field(LINE(p))) break;
        if (is_digit(LINE(p))) continue;
        // A second point ends the field, in a name too, and starts the next: "1.2.3" reads as 1.2
        // and then .3.
        if (holds(LINE(p), '.')) {
            if (point_seen) break;
            point_seen = true;
            continue;
        }
        IFTYP = FIELD_NAME;
    }
    IEND = p - 1;

    if (IFTYP == FIELD_NUMBER) {
        if (IEND - IPOS + 1 > LONGEST_NUMBER)
            io_error("COMMAND LINE", "NUMBER FIELD OF MORE THAN 20 CHARACTERS CANNOT BE CONVERTED");
        std::string text;
        for (int k = IPOS; k <= IEND; ++k) text.push_back(character(LINE(k)));
        VAL.number = decimal_value(text);
    } else {
        VAL.text.fill(' ');
        for (int k = IPOS; k <= IEND && k <= IPOS + 7; ++k)
            VAL.text[static_cast<std::size_t>(k - IPOS)] = character(LINE(k));
    }
}

void GETNAM(ConstWords LINE, Name& NAME) {
    int ipos = 0, iend = 0, iftyp = 0;
    FieldValue val;
    GETFLD(LINE, ipos, iend, val, iftyp);
    std::array<char, 8> text;
    if (iftyp == FIELD_NAME) {
        auto usable = [](char ch) {
            unsigned char u = static_cast<unsigned char>(ch);
            return u >= 16 && u <= 127;
        };
        // These two characters become the top bytes of the name words, because word() below puts
        // the first character lowest; a code above 127 would make the word negative. The blanks
        // that pad a short name pass.
        if (!usable(val.text[3]) || !usable(val.text[7])) {
            NAME = NO_NAME;
            return;
        }
        text = val.text;
    } else if (iftyp == FIELD_NUMBER) {
        // A number keeps its characters as typed, so "007" and "7" are different names. VAL.text
        // is not filled for a number, hence the copy from LINE.
        text.fill(' ');
        for (int k = ipos; k <= iend && k <= ipos + 7; ++k)
            text[static_cast<std::size_t>(k - ipos)] = character(LINE(k));
    } else {
        NAME = NO_NAME;
        return;
    }
    auto word = [&](int from) {
        std::uint32_t u = 0;
        for (int k = from + 3; k >= from; --k) u = u << 8 | static_cast<unsigned char>(text[static_cast<std::size_t>(k)]);
        return static_cast<std::int32_t>(u);
    };
    NAME = Name{word(0), word(4)};
}

std::int32_t integer_value(const FieldValue& val, int iftyp) {
    if (iftyp != FIELD_NUMBER) return 0;
    double t = std::trunc(val.number);
    if (!(t >= -2147483648.0 && t <= 2147483647.0)) return INT32_MIN;
    return static_cast<std::int32_t>(t);
}

// value stays untouched when the answer is no number: ask_copy_capacity relies on this to keep the
// old capacity after a blank line.
bool first_number(ConstWords line, std::int32_t& value) {
    int ipos = 0, iend = 0, iftyp = 0;
    FieldValue val;
    GETFLD(line, ipos, iend, val, iftyp);
    if (iftyp != FIELD_NUMBER) return false;
    value = integer_value(val, iftyp);
    return true;
}

std::int64_t integer_value_64(const FieldValue& val, int iftyp) {
    if (iftyp != FIELD_NUMBER) return 0;
    double t = std::trunc(val.number);
    // The upper bound is strict because 2**63 - 1 has no exact double and would round up to 2**63,
    // which does not fit. Testing before the cast matters, as converting a double out of range is
    // undefined.
    if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<std::int64_t>(t);
}

}  // namespace vanto
