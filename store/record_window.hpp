// The reads that BUGET and the console's BUGET2 share once their look-ups
// have found the record's first segment IAD: a time-series window, or a plain
// record whole.  The two readers differ here only in the name that their
// messages give and in word 4 of the arrays they build.
//
//   time series    A(1) the last word written (7: no point), A(2) 0, A(3) ITNOW,
//                  A(4) the reader's mark, A(5..6) VNM, A(7) ICODE mod 10 below
//                  70 else ICODE, points from A(8): TIME, VALUE and, for codes
//                  100 and 108, ITAG
//   plain record   A(1 .. max(L, LRECL - 2)): the record's data words, then
//                  whatever the rest of its first segment holds
//
// The window holds the points from IT1 up to and including the first one at or
// after IT2, preceded by the last point before IT1 when that lies in the start
// segment (the first segment whose last time reaches IT1); when IT2 is before
// the start segment's first time it holds none.  Only whole pairs within a
// segment are read, whatever its LAST-WORD says.
//
// Failures end the run: a plain record (negative word 2) met while the start
// segment is sought (message and stop code 10); a chain that visits more
// segments than the file holds, so that it must loop (message and stop code
// 10); a record that would not fit a fixed array (message and stop code 10,
// before a word is written past it); a segment that the file does not hold
// (the I/O error report, before any room is made for it).
#pragma once

#include <cstdint>

#include "store/record_key.hpp"
#include "store/words.hpp"

namespace vanto {

// The caller's record array: either of fixed size, or one that grows, where
// grow(n) returns it with room for at least n words, earlier words kept.
// More room is asked for only for words that the file really holds.
class ArrayRoom {
public:
    using Grow = WordSpan (*)(std::int64_t words);
    explicit ArrayRoom(WordSpan fixed) : fixed_(fixed) {}
    explicit ArrayRoom(Grow grow) : grow_(grow) {}
    WordSpan operator()(std::int64_t words) const { return grow_ != nullptr ? grow_(words) : fixed_; }

private:
    WordSpan fixed_;
    Grow grow_ = nullptr;
};

// Who reads: the routine named in the messages, and word 4 of its arrays.
struct Reader {
    const char* routine;
    std::int32_t mark;
};
inline constexpr Reader BUGET_READER{"BUGET", 0};
inline constexpr Reader BUGET2_READER{"BUGET2", 5000};

struct WindowRequest {
    Name NM;
    std::int32_t IBR, IT1, IT2;
    Name VNM;
    std::int32_t ICODE, ITAG;
};

// The caller's array with room for n words; a fixed one too small for them
// stops the run with the reader's message and code 10.
WordSpan array_with_room(const Reader& reader, const ArrayRoom& room, std::int64_t n);

// The window of the chain that begins at segment IAD, as the request asks.
void read_series_window(const Reader& reader, const WindowRequest& r, std::int32_t IAD, const ArrayRoom& room);

// The plain record at segment IAD: its data words from A(1) on.
void read_plain_record(const Reader& reader, std::int32_t IAD, const ArrayRoom& room);

}  // namespace vanto
