// Opening the bulk file and moving its header and directory between the file
// and the store block.
#pragma once

#include <cstdint>

namespace vanto {

// Open "BULK" on unit 18 (created when missing) and load BUCOM from it: the
// header, then the directory.  BUNIT = 18, BULAST = 1, and the write counter
// BUNWR = 1 (BUOPNU) or 0 (BUOPNR).
void BUOPNU();
void BUOPNR();

// The load that the opens, BUGET, BUSTOR and the rename repeat: header words 2
// to 8 from record 1, DIRECTORY-USED and BUDIR from record DIRECTORY-START and
// its continuation records, all through unit BUNIT, read from the file as it
// stands now (nothing read earlier is taken for it).  A header or directory that
// the store block cannot hold (LRECL other than 740, DIRECTORY-LENGTH or
// DIRECTORY-USED outside BUDIR) is refused with a message and stop code 10
// before anything is read past an array.
void load_header_and_directory();

// The refusal of a file that the store block cannot hold: the message naming
// the word and its value, then the stop with code 10.
[[noreturn]] void refuse_bulk_file(const char* what, std::int32_t value);

// For the routines that walk or edit the entries: a DIRECTORY-USED other than
// 4n + 1, whose last words would be taken for an entry, is refused as above.
void require_whole_entries();

// Record 1 as the header words of BUCOM give it, with NEXT-SEGMENT as given.
void write_header_record(std::int32_t unit, std::int32_t next_segment);

// DIRECTORY-USED and BUDIR to record `first` of the unit and, when the
// directory is LRECL words or more, its continuation records.
void write_directory_records(std::int32_t unit, std::int32_t first);

}  // namespace vanto
