// A fixture for tests that store into a bulk file: each test runs in a fresh
// temporary directory with the record file layer disconnected, the console in
// memory and an error stop that throws RunEnded.  The helpers describe a file
// in a few words (header, directory entries, plain records, chain segments) and
// read back its words, its chains and its bytes.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "store/bucom.hpp"
#include "store/bulk_open.hpp"
#include "store/console_io.hpp"
#include "store/line_format.hpp"
#include "store/record_file.hpp"
#include "store/record_key.hpp"
#include "store/record_store.hpp"
#include "store/run_end.hpp"
#include "tests/support/bulk_checker.hpp"
#include "tests/unit/store_state.hpp"

namespace vanto::testing {

using WordVec = std::vector<std::int32_t>;
using Times = std::vector<std::int32_t>;  // the times of one chain segment

// The value that the fixtures give a point of an old chain, and of a new one.
inline std::int32_t old_value(std::int32_t t) { return t + 1000; }
inline std::int32_t new_value(std::int32_t t) { return t + 5000; }

// ---- Describing a file -------------------------------------------------------

// Records by number; a record gets its words and zeros after them, records
// that are not named are zero, and the file ends with the highest one named.
using BulkImage = std::map<std::int64_t, WordVec>;

struct Header {
    std::int32_t capacity = DEFAULT_CAPACITY;
    std::int32_t next = FIRST_DATA_SEGMENT;
    std::int32_t directory_start = DIRECTORY_RECORD;
    std::int32_t directory_length = DIRECTORY_WORDS;
};

struct Entry {
    std::string name;
    std::int32_t ibr;
    std::int32_t iad;
    bool operator==(const Entry&) const = default;
};

inline WordVec header_words(const Header& h) {
    return {HEADER_LENGTH, h.directory_start, FIRST_DATA_SEGMENT, TAG_BULK,
            SEGMENT_WORDS, h.capacity,        h.next,             h.directory_length};
}

// DIRECTORY-USED, the entries, then the leftover 123 up to word 740 at least.
inline WordVec directory_words(const std::vector<Entry>& entries) {
    WordVec w{static_cast<std::int32_t>(ENTRY_WORDS * entries.size() + 1)};
    for (const Entry& e : entries) {
        const Name nm = name_of(e.name.c_str());
        w.insert(w.end(), {nm.first, nm.second, e.ibr, e.iad});
    }
    if (w.size() < SEGMENT_WORDS) w.resize(SEGMENT_WORDS, EMPTY_DIRECTORY_FILL);
    return w;
}

// The header and the directory of a file, before its data segments; a
// directory of LRECL words or more goes on in the records after its first.
inline BulkImage bulk(const Header& h, const std::vector<Entry>& entries = {}) {
    const WordVec d = directory_words(entries);
    BulkImage image{{HEADER_RECORD, header_words(h)}};
    for (std::size_t i = 0, r = 0; i < d.size(); i += SEGMENT_WORDS, ++r)
        image[h.directory_start + static_cast<std::int64_t>(r)] =
            WordVec(d.begin() + static_cast<std::ptrdiff_t>(i),
                    d.begin() + static_cast<std::ptrdiff_t>(std::min(d.size(), i + SEGMENT_WORDS)));
    return image;
}

// n entries K000, K001, ... in key order, bulk code 1, all at segment `iad`.
inline std::vector<Entry> numbered_entries(std::int32_t n, std::int32_t iad = FIRST_DATA_SEGMENT) {
    std::vector<Entry> out;
    for (std::int32_t i = 0; i < n; ++i) {
        std::string name = std::to_string(1000 + i);
        name[0] = 'K';
        out.push_back({name, 1, iad});
    }
    return out;
}

// One chain segment with these times (values old_value), linked to `link`.
inline WordVec series_words(std::int32_t link, const Times& times) {
    WordVec w{static_cast<std::int32_t>(2 + 2 * times.size()), link};
    for (std::int32_t t : times) w.insert(w.end(), {t, old_value(t)});
    return w;
}

// A chain from segment `first` on, one segment a list of times, each linked
// to the next.
inline void add_chain(BulkImage& image, std::int32_t first, const std::vector<Times>& segments) {
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::int32_t seg = first + static_cast<std::int32_t>(i);
        image[seg] = series_words(i + 1 < segments.size() ? seg + 1 : 0, segments[i]);
    }
}

// A plain record of one segment: L, the code word, then data words 1 .. L.
inline void add_plain(BulkImage& image, std::int32_t seg, std::int32_t L, std::int32_t code) {
    WordVec w{L, code_word(code)};
    for (std::int32_t i = 1; i <= L; ++i) w.push_back(i);
    image[seg] = w;
}

// ---- Record arrays ------------------------------------------------------------

// A plain record array of L words: A(1) = L, A(i) = 100 + i after it.
inline WordVec plain_array(std::int32_t L) {
    WordVec a(static_cast<std::size_t>(L));
    for (std::int32_t i = 1; i <= L; ++i) a[static_cast<std::size_t>(i - 1)] = 100 + i;
    if (L > 0) a[0] = L;
    return a;
}

// A time-series array for ICODE with these times (values new_value, tags -1).
inline WordVec series_array(std::int32_t code, const Times& times) {
    const std::int32_t S = point_stride(code);
    WordVec a{static_cast<std::int32_t>(TS_HEADER_WORDS + S * times.size()), 0, 0, 0, 0, 0, series_type(code)};
    for (std::int32_t t : times) {
        a.insert(a.end(), {t, new_value(t)});
        if (S == 3) a.push_back(-1);
    }
    return a;
}

// n times from t0 on, step apart.
inline Times times_from(std::int32_t t0, std::int32_t step, std::int32_t n) {
    Times t;
    for (std::int32_t i = 0; i < n; ++i) t.push_back(t0 + step * i);
    return t;
}

// ---- The fixture --------------------------------------------------------------

class StoreFile : public WorkDirectory {
protected:
    // Writes BULK from the image, byte for byte as the file layer lays it out.
    static void write_bulk(const BulkImage& image) {
        std::vector<unsigned char> bytes;
        for (const auto& [r, words] : image) {
            if (bytes.size() < static_cast<std::size_t>(r * RECORD_BYTES))
                bytes.resize(static_cast<std::size_t>(r * RECORD_BYTES), 0);
            unsigned char* at = &bytes[static_cast<std::size_t>((r - 1) * RECORD_BYTES)];
            std::fill(at, at + RECORD_BYTES, 0);
            for (std::size_t i = 0; i < words.size(); ++i) {
                const std::uint32_t u = static_cast<std::uint32_t>(words[i]);
                for (std::size_t b = 0; b < 4; ++b) at[4 * i + b] = static_cast<unsigned char>(u >> (8 * b));
            }
        }
        std::ofstream("BULK", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
    }

    // A fresh BULK from the image, opened by BUOPNU (BUOPNR when read_only).
    static void open_bulk(const BulkImage& image, bool read_only = false) {
        recfile::close_all_quietly();
        BUCOM = Bucom{};
        write_bulk(image);
        if (read_only)
            BUOPNR();
        else
            BUOPNU();
    }

    static std::vector<unsigned char> bulk_bytes() {
        recfile::flush_all();
        std::ifstream in("BULK", std::ios::binary | std::ios::ate);
        std::vector<unsigned char> b(in ? static_cast<std::size_t>(in.tellg()) : 0);
        in.seekg(0);
        in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
        return b;
    }

    // Words 1 .. n of record r of the file as it holds it now (0 past its end).
    static WordVec record(std::int64_t r, std::int32_t n = SEGMENT_WORDS, const char* file = "BULK") {
        std::vector<unsigned char> b(static_cast<std::size_t>(4 * n), 0);
        recfile::flush_all();
        std::ifstream in(file, std::ios::binary);
        in.seekg((r - 1) * RECORD_BYTES);
        in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
        WordVec w(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < w.size(); ++i)
            w[i] = static_cast<std::int32_t>(std::uint32_t{b[4 * i]} | std::uint32_t{b[4 * i + 1]} << 8 |
                                             std::uint32_t{b[4 * i + 2]} << 16 | std::uint32_t{b[4 * i + 3]} << 24);
        return w;
    }

    // The file's directory entries, as (name, ibr, iad).
    static std::vector<Entry> entries() {
        const WordVec d = record(DIRECTORY_RECORD);
        std::vector<Entry> out;
        for (std::int32_t k = 1; k + 3 < d[0]; k += ENTRY_WORDS) {
            std::string name = A8(d[static_cast<std::size_t>(k)], d[static_cast<std::size_t>(k + 1)]);
            name.erase(name.find_last_not_of(' ') + 1);
            out.push_back({name, d[static_cast<std::size_t>(k + 2)], d[static_cast<std::size_t>(k + 3)]});
        }
        return out;
    }

    // The chain from segment iad as the file holds it: the segments' numbers
    // and their times; each value must be its time's old or new value.
    struct Chain {
        std::vector<std::int32_t> segments;
        std::vector<Times> times;
        std::vector<WordVec> values;
    };
    static Chain chain(std::int32_t iad) {
        Chain c;
        for (std::int32_t seg = iad; seg != 0 && c.segments.size() < 1000;) {
            const WordVec w = record(seg);
            c.segments.push_back(seg);
            c.times.emplace_back();
            c.values.emplace_back();
            for (std::int32_t k = 3; k < w[0] && k < SEGMENT_WORDS; k += 2) {
                c.times.back().push_back(w[static_cast<std::size_t>(k - 1)]);
                c.values.back().push_back(w[static_cast<std::size_t>(k)]);
            }
            seg = w[1];
        }
        return c;
    }

    // Runs f; the exit status of the run's end, or -1 when f returned.
    template <class F>
    static int status_of(F f) {
        try {
            f();
        } catch (const RunEnded& e) {
            return e.status;
        }
        return -1;
    }

    // BUSTOR of the array; the status as status_of gives it.  A store that
    // returns leaves a sound file sound, in key order when it was so before
    // (the structural checker; a fixture that is unsound on purpose is not
    // judged, and neither is a file of more than 30 records, where the
    // property test checks the file itself now and then).
    static int store(const char* name, std::int32_t ibr, std::int32_t code, const WordVec& a) {
        if (recfile::is_open(BULK_UNIT)) recfile::flush_all();
        const bool small = std::filesystem::exists("BULK") && std::filesystem::file_size("BULK") <= 30 * RECORD_BYTES;
        const bool sound = small && check_bulk_file("BULK", {false}).empty();
        const bool sorted = sound && check_bulk_file("BULK", {true}).empty();
        const int status = status_of([&] { BUSTOR(name_of(name), ibr, code, a); });
        if (status == -1 && sound) {
            recfile::flush_all();
            EXPECT_EQ(check_bulk_file("BULK", {sorted}), std::vector<std::string>{}) << "after the store of " << name;
        }
        return status;
    }

    static std::string console() { return take_console_output(); }
};

}  // namespace vanto::testing
