/*
 * Reads one record by key, on one path for fixed and growing arrays, since both BUGET forms wrap
 * theirs in an ArrayRoom. The directory is reloaded before the look-up because BUFIND searches the
 * copy in BUCOM. The entry found gives the record's first segment, which goes to the series or the
 * plain reader.
 */
#include "store/record_read.hpp"

#include "store/bucom.hpp"
#include "store/bulk_open.hpp"
#include "store/directory_lookup.hpp"
#include "store/line_format.hpp"
#include "store/record_window.hpp"
#include "store/run_end.hpp"

namespace vanto {
namespace {

[[noreturn]] void not_opened() {
    print(" ***ERROR BULK-FILE ON FT18F001 HAS NOT BEEN OPENED");
    print(" PRIOR TO THIS CALL TO BUGET.");
    error_stop(10);
}

void read_record(const WindowRequest& r, const ArrayRoom& room) {
    if (!bulk_opened()) not_opened();
    load_header_and_directory();
    std::int32_t I = 0;
    BUFIND(r.NM, r.IBR, I);
    if (I <= 0) {
        array_with_room(BUGET_READER, room, 1)(1) = 0;
        return;
    }
    // The entry's fourth word, after two name words and IBR.
    const std::int32_t IAD = BUCOM.budir()(I + 3);
    // The caller's ICODE alone chooses the reader; the directory entry holds no record code.
    if (is_series_for_readers(r.ICODE))
        read_series_window(BUGET_READER, r, IAD, room);
    else
        read_plain_record(BUGET_READER, IAD, room);
}

}  // namespace

void BUGET(const Name& NM, std::int32_t IBR, std::int32_t IT1, std::int32_t IT2, const Name& VNM,
           std::int32_t ICODE, std::int32_t ITAG, WordSpan A) {
    read_record(WindowRequest{NM, IBR, IT1, IT2, VNM, ICODE, ITAG}, ArrayRoom(A));
}

void BUGET(const Name& NM, std::int32_t IBR, std::int32_t IT1, std::int32_t IT2, const Name& VNM,
           std::int32_t ICODE, std::int32_t ITAG, ArrayRoom::Grow room) {
    read_record(WindowRequest{NM, IBR, IT1, IT2, VNM, ICODE, ITAG}, ArrayRoom(room));
}

}  // namespace vanto
