/*
 * Builds the bytes of a file from a readable list of directives. build_fixture works in two
 * passes: it first reads the lines, checking them and queuing a step for each directive that
 * writes records, then runs the steps in order on one shared image. A later step therefore
 * overwrites the records of an earlier one. Size adjustments come last, and a FixtureError from
 * either pass leaves with the number of the line it belongs to. word_at reads single words back
 * out of such bytes.
 */
#include "fixture.hpp"

#include <algorithm>
#include <functional>
#include <map>

namespace transcript {
namespace {

// That is 67,108,864 bytes; grow, record_number, plain and the bytes directive all measure against
// it.
constexpr std::int64_t MOST_BYTES = 64 << 20;  // a fixture larger than this is a slip

using Options = std::map<std::string, std::string>;

// A directive line split into its name, its key=value options and the rest.
struct Directive {
    std::string name;
    Options options;
    std::vector<std::string> args;
};

// Needs at least one token, which build_fixture ensures by skipping blank lines. Options may stand
// anywhere after the name, since they are sorted out from the other arguments by form.
Directive split_directive(const std::vector<std::string>& tokens) {
    Directive d{tokens[0], {}, {}};
    for (std::size_t k = 1; k < tokens.size(); ++k) {
        std::string key, value;
        if (split_option(tokens[k], key, value)) {
            // emplace keeps the first value and reports the clash, so a repeated option is refused
            // instead of silently losing one value.
            if (!d.options.emplace(key, value).second) throw FixtureError("option " + key + "= given twice");
        } else {
            d.args.push_back(tokens[k]);
        }
    }
    return d;
}

// Without this check a misspelt option would go unnoticed, because option() just returns its
// fallback for a key it does not find.
void allow_options(const Directive& d, std::initializer_list<const char*> known) {
    for (const auto& given : d.options) {
        const std::string& key = given.first;
        if (std::find_if(known.begin(), known.end(), [&](const char* k) { return key == k; }) == known.end())
            throw FixtureError(d.name + " takes no option " + key + "=");
    }
}

Word option(const Directive& d, const char* key, Word fallback) {
    auto it = d.options.find(key);
    return it == d.options.end() ? fallback : one_word(it->second);
}

// One token can stand for several words, so the number of words may exceed the number of tokens.
std::vector<Word> words_of_all(const std::vector<std::string>& tokens, std::size_t from) {
    std::vector<Word> words;
    for (std::size_t k = from; k < tokens.size(); ++k) {
        std::vector<Word> w = words_of(tokens[k]);
        words.insert(words.end(), w.begin(), w.end());
    }
    return words;
}

std::vector<Word> points_of_all(const std::vector<std::string>& tokens, std::size_t from) {
    std::vector<Word> points;
    for (std::size_t k = from; k < tokens.size(); ++k) add_points(tokens[k], points);
    return points;
}

// The upper bound keeps the end of the record within MOST_BYTES, so offsets worked out from the
// number stay in range.
std::int64_t record_number(const std::string& token) { return integer_of(token, 1, MOST_BYTES / RECORD_BYTES); }

// Text of up to `most` characters, bare or quoted, blank padded to `most`.
std::string padded_text(const std::string& token, std::size_t most) {
    std::string text = !token.empty() && token.front() == '\'' ? quoted_text(token) : token;
    if (text.empty() || text.size() > most)
        throw FixtureError("\"" + token + "\" must be 1 to " + std::to_string(most) + " characters");
    // The result has exactly the asked length: "AB" padded to 4 gains two blanks. The entry
    // directive relies on this when it cuts a name into two halves of four.
    text.resize(most, ' ');
    return text;
}

// Reads four bytes without checking the length, so callers must pass at least four characters.
Word text_word(const std::string& four) { return get_word(reinterpret_cast<const unsigned char*>(four.data())); }

// Only ever lengthens the file, with zero bytes, and refuses an excessive size before allocating
// it.
void grow(std::vector<unsigned char>& bytes, std::int64_t size) {
    if (size > MOST_BYTES) throw FixtureError("the file would pass " + std::to_string(MOST_BYTES) + " bytes");
    if (static_cast<std::int64_t>(bytes.size()) < size) bytes.resize(static_cast<std::size_t>(size), 0);
}

// Record r holds exactly these words, then zero bytes.
void write_record(std::vector<unsigned char>& bytes, std::int64_t r, const std::vector<Word>& words) {
    if (static_cast<std::int64_t>(words.size()) > RECORD_WORDS)
        throw FixtureError("record " + std::to_string(r) + " cannot hold " + std::to_string(words.size()) + " words");
    // Growing comes before the pointer is taken, because a resize may move the storage. Writing
    // record 3 of an empty file also creates records 1 and 2, filled with zeros.
    grow(bytes, r * RECORD_BYTES);
    unsigned char* at = bytes.data() + (r - 1) * RECORD_BYTES;
    // Clears whatever an earlier step or the starting file had in this record, so nothing old
    // shows behind a short list of words.
    std::fill(at, at + RECORD_BYTES, 0);
    for (std::size_t k = 0; k < words.size(); ++k) put_word(at + 4 * k, words[k]);
}

// Words as the consecutive segments from `first` carry them, 740 a segment.
void write_segments(std::vector<unsigned char>& bytes, std::int64_t first, const std::vector<Word>& words) {
    // 800 words from record 5 put 740 into record 5 and the other 60 into record 6, whose rest is
    // zero. An empty list writes nothing.
    for (std::size_t from = 0; from < words.size(); from += SEGMENT_WORDS, ++first) {
        const std::size_t to = std::min(words.size(), from + SEGMENT_WORDS);
        write_record(bytes, first, std::vector<Word>(words.begin() + from, words.begin() + to));
    }
}

void plain(std::vector<unsigned char>& bytes, const Directive& d) {
    allow_options(d, {"len", "code", "codeword"});
    if (d.args.empty()) throw FixtureError("plain SEG len=L ...");
    if (!d.options.count("len")) throw FixtureError("plain needs len=");
    if (d.options.count("code") && d.options.count("codeword")) throw FixtureError("plain takes code= or codeword=");
    const std::int64_t seg = record_number(d.args[0]);
    const Word len = option(d, "len", 0);
    const Word code = option(d, "code", 0);
    // An explicit codeword is stored as given; otherwise the code is negated, so code=7 stores -7,
    // and a code of 0 or none stores -200. The negation is done unsigned because negating the
    // smallest Word would overflow.
    const Word codeword = d.options.count("codeword") ? option(d, "codeword", 0)
                          : code == 0                 ? -200
                                                      : static_cast<Word>(0u - static_cast<std::uint32_t>(code));
    // Rounds len plus the two leading words up to whole segments: len=738 fills one segment
    // exactly, len=739 needs two. A negative len still gets one.
    const std::int64_t segments = std::max<std::int64_t>(1, (std::int64_t{len} + 2 + SEGMENT_WORDS - 1) / SEGMENT_WORDS);
    // This must precede the loop below, which would otherwise try to produce as many words as an
    // enormous len asks for.
    if (segments * RECORD_BYTES > MOST_BYTES) throw FixtureError("plain: len=" + std::to_string(len) + " is too long");
    std::vector<Word> data = words_of_all(d.args, 1);
    // With no data given, the words are 1, 2, 3 and so on up to len, so a misplaced word shows by
    // its value.
    if (d.args.size() == 1)
        for (Word i = 1; i <= len; ++i) data.push_back(i);
    // The data may be longer than len as long as it fits: with len=2, up to 738 words are accepted
    // and the stored length stays 2.
    if (static_cast<std::int64_t>(data.size()) > segments * SEGMENT_WORDS - 2)
        throw FixtureError("plain: more data words than the record's segments hold");
    // Zero padding up to len makes the record reach all of its segments even when only a few words
    // were written out.
    if (static_cast<std::int64_t>(data.size()) < len) data.resize(static_cast<std::size_t>(len), 0);
    std::vector<Word> words{len, codeword};
    words.insert(words.end(), data.begin(), data.end());
    write_segments(bytes, seg, words);
}

void series(std::vector<unsigned char>& bytes, const Directive& d) {
    allow_options(d, {"link", "last"});
    if (d.args.empty()) throw FixtureError("series SEG [link=K] [last=N] [points ...]");
    const std::vector<Word> points = points_of_all(d.args, 1);
    // 369 points are 738 words, which with the two leading words fill the 740 of a segment.
    if (points.size() > 2 * SEGMENT_POINTS) throw FixtureError("series: a segment holds 369 points at most");
    // Unless last= is given, the first word is the position of the last word in use, counted from
    // 1: three points make 2 + 6 = 8. Given values are stored without comparing them with the
    // points.
    std::vector<Word> words{option(d, "last", static_cast<Word>(2 + points.size())), option(d, "link", 0)};
    words.insert(words.end(), points.begin(), points.end());
    write_record(bytes, record_number(d.args[0]), words);
}

// Built in one segment buffer as the store builds a chain: the words after a
// segment's last pair keep what the segment before it left there.
void chain(std::vector<unsigned char>& bytes, const Directive& d) {
    allow_options(d, {});
    if (d.args.empty()) throw FixtureError("chain SEG [points ...]");
    const std::int64_t first = record_number(d.args[0]);
    const std::vector<Word> points = points_of_all(d.args, 1);
    // Rounds up to whole segments: 400 points give (400 + 368) / 369 = 2. No points still make one
    // segment, holding 2 and 0 in front.
    const std::size_t segments = std::max<std::size_t>(1, (points.size() / 2 + SEGMENT_POINTS - 1) / SEGMENT_POINTS);
    // Declared outside the loop so that old words carry over. With 400 points the second segment
    // gets 62 point words and a first word of 64; words 65 to 740 repeat those of the first
    // segment.
    std::vector<Word> buffer(SEGMENT_WORDS, 0);
    for (std::size_t s = 0; s < segments; ++s) {
        const std::size_t from = s * 2 * SEGMENT_POINTS;
        const std::size_t to = std::min(points.size(), from + 2 * SEGMENT_POINTS);
        std::copy(points.begin() + from, points.begin() + to, buffer.begin() + 2);
        buffer[0] = static_cast<Word>(2 + to - from);
        const std::int64_t r = first + static_cast<std::int64_t>(s);
        // Segments lie in consecutive records, so the link is simply the next record number, and 0
        // ends the chain.
        buffer[1] = s + 1 < segments ? static_cast<Word>(r + 1) : 0;
        write_record(bytes, r, buffer);
    }
}

void header(std::vector<unsigned char>& bytes, const Directive& d) {
    allow_options(d, {"capacity", "next", "hlen", "dirstart", "datastart", "tag", "lrecl", "dirlen"});
    if (!d.args.empty()) throw FixtureError("header takes only key=value options");
    auto tag = d.options.find("tag");
    const Word tag_word = tag == d.options.end() ? text_word("BULK") : text_word(padded_text(tag->second, 4));
    // The order here is the order in the record, not that of the option list above. With no
    // options the words are 8, 2, 14, the text BULK, 740, 500, 14 and 740, followed by zeros.
    write_record(bytes, 1,
                 {option(d, "hlen", 8), option(d, "dirstart", 2), option(d, "datastart", 14), tag_word,
                  option(d, "lrecl", 740), option(d, "capacity", 500), option(d, "next", 14), option(d, "dirlen", 740)});
}

// Gathers the directory line's options and the entry lines' words while the text is read. The
// defaults let entry lines stand without a directory line.
struct DirectoryPlan {
    Directive options{"directory", {}, {}};
    std::vector<Word> entries;
};

void directory(std::vector<unsigned char>& bytes, const DirectoryPlan& plan) {
    const Directive& d = plan.options;
    allow_options(d, {"used", "fill", "record"});
    if (!d.args.empty()) throw FixtureError("directory takes only key=value options");
    // One word is taken by the count in front. At four words an entry, 184 entries (736 words) fit
    // and 185 (740) do not.
    if (plan.entries.size() > SEGMENT_WORDS - 1)
        throw FixtureError("the entries do not fit one directory record (write continuations with record)");
    // The default count includes its own word: two entries give 9. The unused words behind the
    // entries get the fill value, not zero.
    std::vector<Word> words{option(d, "used", static_cast<Word>(plan.entries.size() + 1))};
    words.insert(words.end(), plan.entries.begin(), plan.entries.end());
    words.resize(SEGMENT_WORDS, option(d, "fill", 123));
    const Word record = option(d, "record", 2);
    // This number comes through option() rather than record_number, so the lower bound is checked
    // here; grow catches one that is too high.
    if (record < 1) throw FixtureError("directory record= must be 1 or more");
    write_record(bytes, record, words);
}

std::string at_line(int number) { return "line " + std::to_string(number) + ": "; }

}  // namespace

FileImage build_fixture(const FixtureText& text, const FileImage* starting) {
    // The image starts as an existing file with no bytes, which is also the result when the text
    // holds no directives.
    FileImage image{true, {}};
    std::vector<std::pair<int, std::function<void()>>> steps;  // line and step, in the order written
    DirectoryPlan plan;
    bool directory_placed = false, saw_directory_line = false, first = true, alone = false;
    std::int64_t at_least_records = 0, exact_bytes = -1;
    int number = 0;
    try {
        for (const SourceLine& line : text) {
            // Kept outside the loop so that the handler at the end can name the line being worked
            // on.
            number = line.number;
            const std::vector<std::string> tokens = tokenize(line.text);
            if (tokens.empty()) continue;
            if (alone) throw FixtureError("\"" + tokens[0] + "\" must stand alone");
            const Directive d = split_directive(tokens);
            const bool was_first = first;
            first = false;
            if (d.name == "unchanged" || d.name == "absent" || d.name == "start") {
                if (starting == nullptr) throw FixtureError(d.name + " belongs to an \"after\" section");
                if (!was_first) throw FixtureError(d.name + " must be the section's first directive");
                if (tokens.size() != 1) throw FixtureError(d.name + " takes nothing");
                if (d.name == "absent") image = FileImage{};
                if (d.name == "unchanged") image = *starting;
                // The file exists from here on even if the starting one was absent; later
                // directives then overwrite single records of the copied bytes.
                if (d.name == "start") image = FileImage{true, starting->bytes};
                alone = d.name != "start";
            } else if (d.name == "empty") {
                if (!was_first || tokens.size() != 1) throw FixtureError("empty must stand alone");
                alone = true;
            } else if (d.name == "entry") {
                if (d.args.size() != 3 || !d.options.empty()) throw FixtureError("entry NAME CODE IAD");
                const std::string name = padded_text(d.args[0], 8);
                plan.entries.push_back(text_word(name.substr(0, 4)));
                plan.entries.push_back(text_word(name.substr(4, 4)));
                plan.entries.push_back(one_word(d.args[1]));
                plan.entries.push_back(one_word(d.args[2]));
                // Only the first entry or directory line queues the step, which fixes its place
                // among the others. It refers to the plan instead of copying it, and so sees
                // entries added later.
                if (!directory_placed) steps.emplace_back(number, [&] { directory(image.bytes, plan); });
                directory_placed = true;
            } else if (d.name == "directory") {
                if (saw_directory_line) throw FixtureError("one directory line a file");
                saw_directory_line = true;
                plan.options = d;
                if (!directory_placed) steps.emplace_back(number, [&] { directory(image.bytes, plan); });
                directory_placed = true;
            } else if (d.name == "header") {
                // The directive is copied into the step because it is gone by the time the step
                // runs; the image outlives the steps and is shared by reference.
                steps.emplace_back(number, [&image, d] { header(image.bytes, d); });
            } else if (d.name == "plain") {
                steps.emplace_back(number, [&image, d] { plain(image.bytes, d); });
            } else if (d.name == "series") {
                steps.emplace_back(number, [&image, d] { series(image.bytes, d); });
            } else if (d.name == "chain") {
                steps.emplace_back(number, [&image, d] { chain(image.bytes, d); });
            } else if (d.name == "record") {
                if (d.args.empty() || !d.options.empty()) throw FixtureError("record R [words ...]");
                const std::int64_t r = record_number(d.args[0]);
                const std::vector<Word> words = words_of_all(d.args, 1);
                steps.emplace_back(number, [&image, r, words] { write_record(image.bytes, r, words); });
            } else if (d.name == "records") {
                if (d.args.size() != 1 || !d.options.empty()) throw FixtureError("records N");
                // Sets a minimum, so the largest of several records lines wins, and a longer file
                // is not cut.
                at_least_records = std::max(at_least_records, integer_of(d.args[0], 0, MOST_BYTES / RECORD_BYTES));
            } else if (d.name == "bytes") {
                if (d.args.size() != 1 || !d.options.empty()) throw FixtureError("bytes N");
                // Zero is a valid size, so -1 marks that no bytes line has been seen.
                if (exact_bytes >= 0) throw FixtureError("one bytes line a file");
                exact_bytes = integer_of(d.args[0], 0, MOST_BYTES);
            } else {
                throw FixtureError("unknown directive \"" + d.name + "\"");
            }
        }
        // The steps run once every line is read, so that the directory holds
        // the entries written after its line too.
        for (auto& [line, step] : steps) {
            // Points faults found while writing at the directive's own line, not at the last line
            // read.
            number = line;
            step();
        }
        if (image.exists) {
            // The exact size is applied after the minimum and so overrides it: "records 3" with
            // "bytes 10" leaves 10 bytes.
            grow(image.bytes, at_least_records * RECORD_BYTES);
            if (exact_bytes >= 0) image.bytes.resize(static_cast<std::size_t>(exact_bytes), 0);
        }
    } catch (const FixtureError& e) {
        throw FixtureError(at_line(number) + e.what());
    }
    return image;
}

// Numbers the lines from 1 within this text, so messages count from its start. A final line feed
// adds no extra line.
FileImage build_fixture(std::string_view text, const FileImage* starting) {
    FixtureText lines;
    int number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        lines.push_back(SourceLine{++number, std::string(text.substr(0, end))});
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return build_fixture(lines, starting);
}

// Record and word both count from 1. A place outside the file reads as 0, which cannot be told
// from a stored zero.
Word word_at(const std::vector<unsigned char>& bytes, std::int64_t r, int w) {
    const std::int64_t at = (r - 1) * RECORD_BYTES + std::int64_t{w - 1} * 4;
    if (at < 0 || at + 4 > static_cast<std::int64_t>(bytes.size())) return 0;
    return get_word(bytes.data() + at);
}

}  // namespace transcript
