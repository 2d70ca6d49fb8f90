// LA lists every record; C copies and compresses the file onto unit 1.
//
// Both walk the directory in the order it stands and print one line an entry.
// C first asks for the copy's capacity, stores each record into "NEWBULK" with
// STC as it goes, and ends with the copy finish CLC.  "BULK" is only read.

#include <cstdint>
#include <string>

#include "console/command_line.hpp"
#include "console/commands.hpp"
#include "console/copy_finish.hpp"
#include "console/copy_store.hpp"
#include "console/fields.hpp"
#include "console/record_buffer.hpp"
#include "console/series_read_copy.hpp"
#include "store/bucom.hpp"
#include "store/bulk_open.hpp"
#include "store/line_format.hpp"
#include "store/packed_time.hpp"
#include "store/record_file.hpp"
#include "store/record_key.hpp"
#include "store/run_end.hpp"

namespace vanto {
namespace {

constexpr std::int32_t COPY_FIRST_SEGMENT = 14;  // the copy's first data segment, whatever DATA-START says
constexpr std::int32_t WHOLE_SERIES_FROM = 0;    // a window that takes in every date of years 00 to 99
constexpr std::int32_t WHOLE_SERIES_TO = 99999999;
constexpr std::int32_t COPY_CODE = 101;          // every series is read and copied with 2-word points
constexpr std::int32_t COPY_TAG = 1;


// A NEWBULK that is BULK under another name (a link) would be overwritten by
// its own copy as the copy goes: stop before anything is written.
void refuse_copy_onto_itself() {
    if (!recfile::same_file(COPY_UNIT, BULK_UNIT)) return;
    print(" ***ERROR NEWBULK ON UNIT 1 IS THE BULK FILE ON FT18F001 ITSELF; NOTHING IS COPIED.");
    error_stop(10);
}

// The answer replaces the command line.  Only a number as its first field
// changes CAPACITY, in BUCOM alone.
void ask_copy_capacity() {
    print(" THE OLD FILE HAS CAPACITY FOR", I(7, BUCOM.CAPACITY), " SEGMENTS.");
    print(" ENTER BLANK LINE IF COMPRESSED FILE IS TO", " HAVE THE SAME CAPACITY.");
    print("");
    print(" ENTER THE CAPACITY (IN SEGMENTS) OF THE COMPRESSED FILE,");
    print(" IF IT IS TO BE DIFFERENT THAN THE OLD FILE.:");
    read_command_line();
    first_number(cmdchr(), BUCOM.CAPACITY);
}

// HOUR10 with its "0", day, month and year of a packed time.
std::string time_fields(std::int32_t itime) {
    std::int32_t hour10, day, month, year;
    TMUNP4(itime, hour10, day, month, year);
    return join(I(4, hour10), "0", I(3, day), I(2, month), I(2, year));
}

void walk_series(WalkMode mode, std::int32_t& NEXTC, std::int32_t i, std::int32_t IAD, const Name& nm,
                 std::int32_t ibr) {
    // The copy reads each entry's own chain: an earlier entry with the same
    // key already holds its address in the copy, not in "BULK".
    if (mode == WalkMode::copy)
        read_series_at(IAD, nm, ibr, WHOLE_SERIES_FROM, WHOLE_SERIES_TO, nm, COPY_CODE, COPY_TAG, recbuf_with_room);
    else
        BUGET2(nm, ibr, WHOLE_SERIES_FROM, WHOLE_SERIES_TO, nm, COPY_CODE, COPY_TAG, recbuf_with_room);
    const WordSpan a = recbuf();
    const std::int32_t L = a(1);
    // A series without a point has no time to show: its date fields stay blank.
    const bool has_point = L > TS_HEADER_WORDS;
    const std::int32_t START = has_point ? a(TS_FIRST_POINT) : 0;
    const std::int32_t END = has_point ? a(L - 1) : 0;
    if (mode == WalkMode::copy) STC(NEXTC, i, COPY_CODE, a);
    const std::string dates = has_point ? join(time_fields(START), time_fields(END)) : X(24);
    print(" ", A8(nm.first, nm.second), I(10, ibr), I(20, L), dates);
}

void walk_plain(WalkMode mode, std::int32_t& NEXTC, std::int32_t i, std::int32_t IAD, std::int32_t L,
                std::int32_t word2, const Name& nm, std::int32_t ibr) {
    read_plain_rest(IAD, L);
    const std::int32_t code = code_of(word2);
    if (mode == WalkMode::copy) STC(NEXTC, i, code, recbuf());
    print(" ", A8(nm.first, nm.second), I(10, ibr), I(10, code), I(10, L));
}

}  // namespace

void list_or_copy(WalkMode mode) {
    std::int32_t NEXTC = COPY_FIRST_SEGMENT;
    require_whole_entries();  // else the walk would take leftover words for an entry
    if (mode == WalkMode::copy) {
        recfile::open(COPY_UNIT);
        refuse_copy_onto_itself();
        begin_copy();
        ask_copy_capacity();
    }
    print("1NAME    BULK-CODE  VANTO-TYPE   LENGTH");

    // Every entry is listed once.  STC drops the entry of an empty record and
    // moves the later ones down, and the entry now at I is the next one.
    std::int32_t I = 1;
    while (I < BUCOM.DIRECTORY_USED) {
        const std::int32_t IAD = BUCOM.budir()(I + 3);
        std::int32_t L = 0, word2 = 0;
        read_first_segment(IAD, L, word2);
        const Name nm = entry_name(I);
        const std::int32_t ibr = entry_code(I);
        const std::int32_t used = BUCOM.DIRECTORY_USED;
        if (word2 >= 0)
            walk_series(mode, NEXTC, I, IAD, nm, ibr);
        else
            walk_plain(mode, NEXTC, I, IAD, L, word2, nm, ibr);
        if (BUCOM.DIRECTORY_USED == used) I += ENTRY_WORDS;
    }

    if (mode == WalkMode::copy) CLC(NEXTC);
}

}  // namespace vanto
