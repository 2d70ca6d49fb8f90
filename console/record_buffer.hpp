// RECBUF, the console's record array, and the reads of a plain record into it.
//
// It holds RECBUF_WORDS words and grows only for a record that the file really
// holds: every length is checked against the file's size before any room is
// made, so a damaged length ends in the I/O error report, not an allocation.
#pragma once

#include <cstdint>

#include "store/words.hpp"

namespace vanto {

// The array as it stands.
WordSpan recbuf();

// The array with room for at least `words` words.  When the memory for them
// cannot be had: a message and stop code 10.
WordSpan recbuf_with_room(std::int64_t words);

// Segment IAD of the bulk file: word 1 into L, word 2 into WORD2, words 3 to
// LRECL into RECBUF(1 .. LRECL - 2), whatever L is.
void read_first_segment(std::int32_t IAD, std::int32_t& L, std::int32_t& WORD2);

// The rest of a plain record of L >= LRECL - 1 words, RECBUF(LRECL - 1 .. L),
// from segments IAD + 1, ...; nothing for a shorter record.  A record that
// runs past the end of the file ends the run with the I/O error report before
// anything is read.  The array keeps LRECL - 1 words of room after A(L).
void read_plain_rest(std::int32_t IAD, std::int32_t L);

}  // namespace vanto
