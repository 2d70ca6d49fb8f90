/*
 * Takes a key to its directory entry and hands the entry's address to one of the two record
 * readers. read_series_at enters after that look-up, with an address the caller already has.
 */
#include "console/series_read_copy.hpp"

#include "console/linear_lookup.hpp"
#include "store/bucom.hpp"

namespace vanto {

void BUGET2(const Name& NM, std::int32_t IBR, std::int32_t IT1, std::int32_t IT2, const Name& VNM,
            std::int32_t ICODE, std::int32_t ITAG, ArrayRoom::Grow room) {
    std::int32_t k = 0;
    FINDC(NM, IBR, k);
    if (k <= 0) {
        // Room for one word is asked for first, so the zero length has a place to go.
        array_with_room(BUGET2_READER, ArrayRoom(room), 1)(1) = 0;
        return;
    }
    const std::int32_t IAD = BUCOM.budir()(k + 3);
    // The caller's ICODE picks the reader; the code stored with the record is not consulted here.
    if (is_series_for_readers(ICODE))
        read_series_window(BUGET2_READER, WindowRequest{NM, IBR, IT1, IT2, VNM, ICODE, ITAG}, IAD, ArrayRoom(room));
    else
        read_plain_record(BUGET2_READER, IAD, ArrayRoom(room));
}

void read_series_at(std::int32_t IAD, const Name& NM, std::int32_t IBR, std::int32_t IT1, std::int32_t IT2,
                    const Name& VNM, std::int32_t ICODE, std::int32_t ITAG, ArrayRoom::Grow room) {
    read_series_window(BUGET2_READER, WindowRequest{NM, IBR, IT1, IT2, VNM, ICODE, ITAG}, IAD, ArrayRoom(room));
}

}  // namespace vanto
