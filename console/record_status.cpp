// L NM IBR: the status of one record, in one line.
//
//   not found      " NO SUCH RECORD;", 2A4, I11                     NM, IBR
//   plain record   " L=", I5, ", VANTO-IREC=", I5                   L, record code
//   time series    " L=", I6, ", START=", I3, "0", I3, 2I2, ", END=", I3, "0", I3, 2I2
//                  L of the whole series' array, then HOUR10, day, month, year
//                  of its first and of its last time
//
// The key is sought linearly with FINDC, in the order the directory stands;
// the series itself is read by BUGET, whose sorted look-up may miss an entry
// that a rename left out of order, and a series may hold no point.  Either way
// the time fields stay blank: only words this command filled are shown.

#include <cstdint>
#include <string>

#include "console/command_line.hpp"
#include "console/commands.hpp"
#include "console/fields.hpp"
#include "console/linear_lookup.hpp"
#include "console/record_buffer.hpp"
#include "store/bucom.hpp"
#include "store/line_format.hpp"
#include "store/packed_time.hpp"
#include "store/record_read.hpp"

namespace vanto {
namespace {

constexpr std::int32_t WHOLE_SERIES_START = 0;
constexpr std::int32_t WHOLE_SERIES_END = 99999999;
constexpr std::int32_t READ_AS_CODE = 101;  // two-word points, whatever the series was stored with
constexpr std::int32_t READ_TAG = 1;

// HOUR10 and "0", day, month, two-digit year: 11 columns.
std::string time_fields(std::int32_t itime) {
    std::int32_t hour10 = 0, day = 0, month = 0, year = 0;
    TMUNP4(itime, hour10, day, month, year);
    return join(I(3, hour10), "0", I(3, day), I(2, month), I(2, year));
}

// The fields and the key of the command line, from column 2.
void read_key(Name& NM, std::int32_t& IBR) {
    int IPOS = 2, IEND = 0, IFTYP = FIELD_NONE;
    FieldValue VAL;
    GETFLD(cmdchr(), IPOS, IEND, VAL, IFTYP);
    if (IPOS == 0) {
        NM = NO_NAME;
        IBR = 0;
        return;
    }
    GETNAM(cmdchr().from(IPOS), NM);
    IPOS = IEND + 1;
    GETFLD(cmdchr(), IPOS, IEND, VAL, IFTYP);
    IBR = integer_value(VAL, IFTYP);  // a name, an empty field or none: 0
}

void series_status(const Name& NM, std::int32_t IBR) {
    BUGET(NM, IBR, WHOLE_SERIES_START, WHOLE_SERIES_END, NM, READ_AS_CODE, READ_TAG, recbuf_with_room);
    WordSpan a = recbuf();
    const std::int32_t L = a(1);
    if (L < TS_FIRST_POINT + 1) {
        print(" L=", I(6, L), ", START=", X(11), ", END=", X(11));
        return;
    }
    print(" L=", I(6, L), ", START=", time_fields(a(TS_FIRST_POINT)), ", END=", time_fields(a(L - 1)));
}

}  // namespace

void record_status() {
    Name NM = NO_NAME;
    std::int32_t IBR = 0;
    read_key(NM, IBR);

    std::int32_t k = 0;
    FINDC(NM, IBR, k);
    if (k == 0) {
        print(" NO SUCH RECORD;", A8(NM.first, NM.second), I(11, IBR));
        return;
    }

    const std::int32_t IAD = BUCOM.budir()(k + 3);
    std::int32_t L = 0, CODE_WORD = 0;
    read_first_segment(IAD, L, CODE_WORD);
    if (CODE_WORD >= 0) {
        series_status(NM, IBR);
        return;
    }
    read_plain_rest(IAD, L);
    print(" L=", I(5, L), ", VANTO-IREC=", I(5, code_of(CODE_WORD)));
}

}  // namespace vanto
