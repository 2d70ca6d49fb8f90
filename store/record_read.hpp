// BUGET, the read of one record of the open bulk file.
//
// The caller names the record by its key and says by ICODE which kind it
// expects: a time-series code (20 to 29, 60 to 69, 100 to 102, 108) reads the
// window IT1 .. IT2 of a series as a time-series array, any other code a plain
// record's data words (store/record_window.hpp gives both layouts).  Each call
// first reloads the header and the directory from the file, then finds the key
// with BUFIND; A(1) = 0 when it is absent, and nothing else is written.  It
// only reads the file.  Not opened: message and stop code 10.
#pragma once

#include <cstdint>

#include "store/record_key.hpp"
#include "store/record_window.hpp"
#include "store/words.hpp"

namespace vanto {

// The read into an array of fixed size: a record that would not fit it stops
// the run with a message and code 10, before a word is written past its end.
void BUGET(const Name& NM, std::int32_t IBR, std::int32_t IT1, std::int32_t IT2, const Name& VNM,
           std::int32_t ICODE, std::int32_t ITAG, WordSpan A);

// The read into an array that grows: room(n) returns the caller's array with
// room for at least n words (earlier words kept).  More room is asked for only
// for words that the file really holds.
void BUGET(const Name& NM, std::int32_t IBR, std::int32_t IT1, std::int32_t IT2, const Name& VNM,
           std::int32_t ICODE, std::int32_t ITAG, ArrayRoom::Grow room);

}  // namespace vanto
