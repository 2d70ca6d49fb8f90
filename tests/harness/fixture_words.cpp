/*
 * Turns directive text into 32-bit words in two stages. A line is first cut into tokens that keep
 * their quotes and backslashes, so that the later stage can still tell text from numbers and skip
 * separators inside quotes. The words of a token are then chosen by its first character or an
 * unquoted star, and points are built from the same word tokens. The functions share no state, and
 * malformed input leaves as a FixtureError without a line number.
 */
#include "fixture_words.hpp"

#include <charconv>

#include "escapes.hpp"
#include "store/packed_time.hpp"

namespace transcript {
namespace {

// A generous bound on the words one token may stand for, so that a typing
// slip ("7380000*0") fails instead of eating the machine.
constexpr std::int64_t MOST_WORDS = 4'000'000;

// The position of `c` in the token outside single quotes, or npos.
std::size_t find_unquoted(std::string_view token, char c) {
    // Tracks quotes as tokenize does, so both agree on where a text ends. In 2*'a*b' the star
    // found is the one at position 1.
    bool quoted = false;
    for (std::size_t i = 0; i < token.size(); ++i) {
        // Skips the character after a backslash, so that \' does not close the text.
        if (quoted && token[i] == '\\') {
            ++i;
        } else if (token[i] == '\'') {
            quoted = !quoted;
        } else if (!quoted && token[i] == c) {
            return i;
        }
    }
    return std::string_view::npos;
}

std::vector<std::string_view> split_commas(std::string_view s) {
    std::vector<std::string_view> parts;
    while (true) {
        std::size_t comma = find_unquoted(s, ',');
        // For the last piece comma is npos and substr takes the rest. Empty pieces are kept:
        // "1,,3" gives three parts, and the empty one is refused later as a word token.
        parts.push_back(s.substr(0, comma));
        if (comma == std::string_view::npos) return parts;
        s.remove_prefix(comma + 1);
    }
}

Word packed_time(std::string_view token) {
    // Drops the leading @, which words_of has already seen.
    std::string_view rest = token.substr(1);
    Word parts[4];
    for (int k = 0; k < 4; ++k) {
        std::size_t slash = rest.find('/');
        // The first three parts must be followed by a slash and the fourth must not. "@1/2/3"
        // fails at the third part, which has no slash after it, and a fifth part fails at the
        // fourth.
        if ((k < 3) != (slash != std::string_view::npos))
            throw FixtureError("a packed time is @HOUR10/DAY/MONTH/YEAR: \"" + std::string(token) + "\"");
        parts[k] = static_cast<Word>(integer_of(rest.substr(0, slash), INT32_MIN, INT32_MAX));
        if (slash != std::string_view::npos) rest.remove_prefix(slash + 1);
    }
    std::int32_t t = 0;
    vanto::TMPACK(parts[0], parts[1], parts[2], parts[3], t);
    return t;
}

}  // namespace

// The line record 3 'a#b' # note gives three tokens, the last still in its quotes; escapes are
// decoded only in quoted_text.
std::vector<std::string> tokenize(std::string_view line) {
    std::vector<std::string> tokens;
    std::string current;
    bool quoted = false, in_token = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // A # also ends a token that it touches: 5#x gives the token 5.
        if (!quoted && (c == ' ' || c == '\t' || c == '#')) {
            if (in_token) tokens.push_back(current);
            current.clear();
            in_token = false;
            if (c == '#') return tokens;
            continue;
        }
        in_token = true;
        current.push_back(c);
        // Copies the backslash and its partner together, so an escaped quote cannot toggle the
        // quoted state.
        if (quoted && c == '\\' && i + 1 < line.size()) {
            current.push_back(line[++i]);
        } else if (c == '\'') {
            quoted = !quoted;
        }
    }
    if (quoted) throw FixtureError("a quoted text is not closed");
    if (in_token) tokens.push_back(current);
    return tokens;
}

// Because the key must be all a to z, a quoted text such as 'a=b' is not taken for an option. The
// value may be empty or hold further equals signs; on false, key and value are left as they were.
bool split_option(std::string_view token, std::string& key, std::string& value) {
    std::size_t eq = token.find('=');
    if (eq == std::string_view::npos || eq == 0) return false;
    for (std::size_t i = 0; i < eq; ++i)
        if (token[i] < 'a' || token[i] > 'z') return false;
    key = token.substr(0, eq);
    value = token.substr(eq + 1);
    return true;
}

std::string quoted_text(std::string_view token) {
    if (token.size() < 2 || token.front() != '\'' || token.back() != '\'')
        throw FixtureError("a text is written in single quotes: " + std::string(token));
    std::string error;
    std::string bytes = unescape(token.substr(1, token.size() - 2), error);
    if (!error.empty()) throw FixtureError(error);
    return bytes;
}

// from_chars accepts no plus sign, so one is stepped over by hand. A number too large for 64 bits
// is reported as not an integer, one merely beyond the limits as outside them.
std::int64_t integer_of(std::string_view token, std::int64_t low, std::int64_t high) {
    std::int64_t v = 0;
    const char* first = token.data();
    const char* last = token.data() + token.size();
    const bool plus = first != last && *first == '+';
    if (plus) ++first;
    auto [end, ec] = std::from_chars(first, last, v);
    // Without the last test "+-5" would pass as -5. It comes after the ec test because for a lone
    // "+" there is no character left to read.
    if (token.empty() || ec != std::errc() || end != last || (plus && *first == '-'))
        throw FixtureError("not an integer: \"" + std::string(token) + "\"");
    if (v < low || v > high)
        throw FixtureError("\"" + std::string(token) + "\" is outside " + std::to_string(low) + " .. " +
                           std::to_string(high));
    return v;
}

std::vector<Word> words_of(std::string_view token) {
    if (token.empty()) throw FixtureError("an empty word token");
    if (token.front() == '\'') {
        std::string text = quoted_text(token);
        if (text.empty()) throw FixtureError("an empty text holds no word");
        // Rounds up to whole words: 5 characters give (5 + 3) / 4 * 4 = 8, and 4 stay 4.
        text.resize((text.size() + 3) / 4 * 4, ' ');
        std::vector<Word> words(text.size() / 4);
        for (std::size_t k = 0; k < words.size(); ++k)
            words[k] = get_word(reinterpret_cast<const unsigned char*>(text.data()) + 4 * k);
        return words;
    }
    if (std::size_t star = find_unquoted(token, '*'); star != std::string_view::npos) {
        const std::int64_t count = integer_of(token.substr(0, star), 0, MOST_WORDS);
        // The repeated part may be a repeat itself: 2*3*7 splits at the first star and gives six
        // words of 7.
        const std::vector<Word> one = words_of(token.substr(star + 1));
        // Checked before the words are built, in 64 bits, so nested repeats cannot multiply past
        // the bound.
        if (count * static_cast<std::int64_t>(one.size()) > MOST_WORDS)
            throw FixtureError("the repeat \"" + std::string(token) + "\" is too long");
        std::vector<Word> words;
        for (std::int64_t k = 0; k < count; ++k) words.insert(words.end(), one.begin(), one.end());
        return words;
    }
    if (token.front() == '@') return {packed_time(token)};
    return {static_cast<Word>(integer_of(token, INT32_MIN, INT32_MAX))};
}

// Refuses 0*5, which gives no word, and 'ABCDE', which gives two.
Word one_word(std::string_view token) {
    const std::vector<Word> words = words_of(token);
    if (words.size() != 1) throw FixtureError("\"" + std::string(token) + "\" must be one word");
    return words[0];
}

// The token gen(10,10,3) appends 10 1 20 2 30 3. Points already in the vector stay, so several
// tokens build one series.
void add_points(std::string_view token, std::vector<Word>& points) {
    if (token.substr(0, 4) == "gen(" && token.back() == ')') {
        const std::vector<std::string_view> args = split_commas(token.substr(4, token.size() - 5));
        if (args.size() != 3) throw FixtureError("gen takes (T0,STEP,COUNT): " + std::string(token));
        const std::int64_t t0 = one_word(args[0]), step = one_word(args[1]);
        // Half the word bound, since each point takes two words.
        const std::int64_t count = integer_of(args[2], 0, MOST_WORDS / 2);
        for (std::int64_t k = 0; k < count; ++k) {
            // Computed in 64 bits, so a time beyond 32 bits is seen and refused instead of
            // wrapping.
            const std::int64_t t = t0 + k * step;
            if (t < INT32_MIN || t > INT32_MAX) throw FixtureError("gen runs past a 32-bit time: " + std::string(token));
            points.push_back(static_cast<Word>(t));
            points.push_back(static_cast<Word>(k + 1));
        }
        return;
    }
    // Only an unquoted colon separates the two, so a text with a colon in it can serve as time or
    // value.
    const std::size_t colon = find_unquoted(token, ':');
    if (colon == std::string_view::npos)
        throw FixtureError("a point is TIME:VALUE or gen(T0,STEP,COUNT): \"" + std::string(token) + "\"");
    points.push_back(one_word(token.substr(0, colon)));
    points.push_back(one_word(token.substr(colon + 1)));
}

// Shifting the unsigned value fixes the byte order whatever the host's own: -2 becomes FE FF FF
// FF.
void put_word(unsigned char* at, Word w) {
    const std::uint32_t u = static_cast<std::uint32_t>(w);
    at[0] = static_cast<unsigned char>(u & 0xFF);
    at[1] = static_cast<unsigned char>(u >> 8 & 0xFF);
    at[2] = static_cast<unsigned char>(u >> 16 & 0xFF);
    at[3] = static_cast<unsigned char>(u >> 24 & 0xFF);
}

// Each byte is widened to 32 unsigned bits first, so the shift by 24 cannot overflow a signed int.
Word get_word(const unsigned char* at) {
    return static_cast<Word>(std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
                             std::uint32_t{at[3]} << 24);
}

}  // namespace transcript
