// The bulk file: its format, the store block BUCOM and the trace switch.
//
// A bulk file is a flat sequence of fixed-length records of 11,840 bytes,
// numbered from 1; record r starts at byte (r - 1) * 11,840.  Each record holds
// one segment of LRECL = 740 words in its first 2,960 bytes; every write writes
// the whole record, so the bytes after the words written are zero.
// All words are 32-bit two's-complement, least significant byte first.  Text is
// four characters to a word, the first character in the first byte, blank padded.
//
//  record 1 (header)            word  name              emptied file
//                                  1  HEADER-LENGTH     8 (never tested)
//                                  2  DIRECTORY-START   2
//                                  3  DATA-START        14
//                                  4  FILE-TAG          "BULK" (never tested)
//                                  5  LRECL             740
//                                  6  CAPACITY          as entered, 500 by default
//                                  7  NEXT-SEGMENT      14
//                                  8  DIRECTORY-LENGTH  740
//
//  record 2 (directory)         word  name              emptied file
//                                  1  DIRECTORY-USED    1 (4n + 1 for n entries)
//                                  2  BUDIR(1) ...      0, then 738 words of 123
//                                     entry k = 1, 5, 9, ..., DIRECTORY-USED - 4:
//                                     BUDIR(k), BUDIR(k+1)  NM (8 characters)
//                                     BUDIR(k+2)            IBR (signed bulk code)
//                                     BUDIR(k+3)            IAD (first segment)
//     Entries stand in key order: the name's 8 bytes as unsigned values, first
//     byte most significant, then IBR as a signed integer.  The words from
//     DIRECTORY-USED on are leftovers and never an entry.  A directory of
//     DIRECTORY-USED >= LRECL words would go on in records 3, 4, ...; with
//     DIRECTORY-LENGTH 740 that never happens.
//
//  records 3 .. 13                 written by nothing
//
//  plain record at IAD          word  name
//                                  1  L                 data words, 1 or more
//                                  2  CODE-WORD         -code, -200 for code 0
//                                  3 .. 740             data words 1 .. 738
//     then segments IAD + 1, ... with 740 data words each, the last one short:
//     ceil((L + 2) / 740) segments in all.
//
//  time-series segment          word  name
//                                  1  LAST-WORD         2 + 2p for p points
//                                  2  CHAIN-LINK        next segment, 0 at the end
//                                  3, 5, ... 739        packed TIME, strictly rising
//                                  4, 6, ... 740        VALUE, carried unchanged
//     A negative word 2 marks a plain record; 0 or more a time series.
//
//  Data segments are handed out at NEXT-SEGMENT, which only grows, and never
//  reused; NEXT-SEGMENT may not pass CAPACITY.
#pragma once

#include <array>
#include <cstdint>

#include "store/words.hpp"

namespace vanto {

// ---- The format's constants ------------------------------------------------

inline constexpr std::int32_t RECORD_BYTES = 11840;      // bytes of every record on disk
inline constexpr std::int32_t WORD_BYTES = 4;            // bytes of a word
inline constexpr std::int32_t SEGMENT_WORDS = 740;       // LRECL, words of a segment
inline constexpr std::int32_t SEGMENT_BYTES = SEGMENT_WORDS * WORD_BYTES;  // 2960
inline constexpr std::int32_t HEADER_RECORD = 1;         // record of the header
inline constexpr std::int32_t HEADER_WORDS = 8;          // words written in the header record
inline constexpr std::int32_t HEADER_LENGTH = 8;         // the header's word 1
inline constexpr std::int32_t DIRECTORY_RECORD = 2;      // DIRECTORY-START of every file written here
inline constexpr std::int32_t FIRST_DATA_SEGMENT = 14;   // DATA-START of an emptied file
inline constexpr std::int32_t DIRECTORY_WORDS = 740;     // DIRECTORY-LENGTH that every writer puts
inline constexpr std::int32_t BUDIR_WORDS = 745;         // directory array: 740 and room for one move
inline constexpr std::int32_t ENTRY_WORDS = 4;           // NM (2 words), IBR, IAD
inline constexpr std::int32_t MAX_ENTRIES = (DIRECTORY_WORDS - 1) / ENTRY_WORDS;  // 184
inline constexpr std::int32_t EMPTY_DIRECTORY_USED = 1;  // DIRECTORY-USED of no entry
inline constexpr std::int32_t EMPTY_DIRECTORY_FILL = 123;  // leftovers of an emptied directory
inline constexpr std::int32_t DEFAULT_CAPACITY = 500;    // segments, when INITIALIZE gets no number
inline constexpr std::int32_t PAIRS_PER_SEGMENT = (SEGMENT_WORDS - 2) / 2;  // 369
inline constexpr std::int32_t PLAIN_DATA_IN_FIRST = SEGMENT_WORDS - 2;      // 738 data words
inline constexpr std::int32_t CODE_WORD_OF_ZERO = -200;  // CODE-WORD written for record code 0
inline constexpr std::int32_t RECBUF_WORDS = 50016;      // the console's record array
inline constexpr std::int32_t BULK_UNIT = 18;            // "BULK", FT18F001 in messages
inline constexpr std::int32_t COPY_UNIT = 1;             // "NEWBULK"
inline constexpr std::int32_t TAG_BULK = 'B' | 'U' << 8 | 'L' << 16 | 'K' << 24;  // "BULK"

// Time-series array (the record array of a series), words 1 .. 7 then points.
inline constexpr std::int32_t TS_HEADER_WORDS = 7;  // A(1) of an array without a point
inline constexpr std::int32_t TS_FIRST_POINT = 8;   // first point's TIME

static_assert(SEGMENT_BYTES <= RECORD_BYTES, "a segment must fit its record");
static_assert(SEGMENT_BYTES == 2960, "the capacity prompt counts 2960 bytes a segment");
static_assert(MAX_ENTRIES == 184 && ENTRY_WORDS * MAX_ENTRIES + 1 == 737);
static_assert(BUDIR_WORDS >= DIRECTORY_WORDS + 1, "an insertion may move one word past 740");
static_assert(2 + 2 * PAIRS_PER_SEGMENT == SEGMENT_WORDS, "a full series segment is 740 words");

// Record codes.  The store's writers and its readers disagree on 103 only.
inline bool is_series_for_writers(std::int32_t code) {
    return (code >= 20 && code <= 29) || (code >= 60 && code <= 69) ||
           (code >= 100 && code <= 103) || code == 108;
}
inline bool is_series_for_readers(std::int32_t code) {
    return is_series_for_writers(code) && code != 103;
}
// Words a point takes in a time-series array: 3 (time, value, tag) or 2.
inline std::int32_t point_stride(std::int32_t code) { return code == 100 || code == 108 ? 3 : 2; }
// ITYPE, word 7 of a time-series array.
inline std::int32_t series_type(std::int32_t code) { return code < 70 ? code % 10 : code; }
// CODE-WORD of a plain record, and the record code read back from it.
inline std::int32_t code_word(std::int32_t code) {
    return code == 0 ? CODE_WORD_OF_ZERO : static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(code));
}
inline std::int32_t code_of(std::int32_t code_word) {
    std::int32_t code = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(code_word));
    return code == 200 ? 0 : code;
}
// Segments taken by a plain record of l data words: its length and code word too.
inline std::int64_t plain_segments(std::int64_t l, std::int64_t lrecl = SEGMENT_WORDS) {
    return (l + 2 + lrecl - 1) / lrecl;
}

// ---- The store block -------------------------------------------------------

// One static block for the whole run, shared by the store and the console; all
// zero when the program starts.
struct Bucom {
    std::int32_t BUNIT;             // unit of the open bulk file: 18 once opened, 0 before
    std::int32_t BUNWR;             // write counter: 0 after BUOPNR, 1 after BUOPNU, +1 a store
    std::int32_t BULAST;            // look-up hint: 1 after an open, then set by BUFIND
    std::int32_t DIRECTORY_START;   // header word 2
    std::int32_t DATA_START;        // header word 3
    std::int32_t FILE_TAG;          // header word 4
    std::int32_t LRECL;             // header word 5
    std::int32_t CAPACITY;          // header word 6
    std::int32_t NEXT_SEGMENT;      // header word 7
    std::int32_t DIRECTORY_LENGTH;  // header word 8
    std::int32_t DIRECTORY_USED;    // word 1 of the directory record
    std::array<std::int32_t, SEGMENT_WORDS> SEGBUF;  // the segment buffer
    std::array<std::int32_t, BUDIR_WORDS> BUDIR;     // the directory words

    WordSpan segbuf() { return SEGBUF; }
    WordSpan budir() { return BUDIR; }
};

extern Bucom BUCOM;

// Non-zero makes BUFIND, BUSTOR and STC print a trace line per call.  Nothing
// in the system sets it.
extern std::int32_t ITRACE;

// The bulk file counts as opened once an open has run.
inline bool bulk_opened() { return BUCOM.BUNIT == BULK_UNIT && BUCOM.BUNWR >= 0; }

}  // namespace vanto
