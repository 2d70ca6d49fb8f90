#include "store/packed_time.hpp"

#include "store/date_block.hpp"

namespace vanto {
namespace {

// All in tenths of an hour.
constexpr std::int32_t DAY = 240;
constexpr std::int32_t YEAR = 87600;    // 365 days
constexpr std::int32_t CYCLE = 350640;  // four years, the leap year first

// Month offsets in a year of 365 days.
constexpr std::int32_t MONTH_OFFSET[13] = {0,     0,     7440,  14160, 21600, 28800, 36240,
                                           43440, 50880, 58320, 65520, 72960, 80160};

std::int32_t month_length(std::int32_t month, bool leap) {
    switch (month) {
    case 2: return leap ? 6960 : 6720;
    case 4: case 6: case 9: case 11: return 7200;
    default: return 7440;
    }
}

// HOUR10, day, month, year and weekday of an hour-ending day.  The arithmetic is
// done on 64 bits so that packed times near the ends of the range stay exact.
UnpackedTime unpack(std::int32_t itime) {
    const std::int64_t U = std::int64_t{itime} - 10;
    const std::int64_t Q = U / CYCLE;
    const std::int64_t R = U - CYCLE * Q;
    const std::int64_t Y = (R - DAY) / YEAR;
    std::int64_t P = Y == 0 ? R : (R - DAY) - YEAR * Y;
    std::int32_t M = 1;
    while (M <= 11 && P >= month_length(M, Y == 0)) {
        P -= month_length(M, Y == 0);
        ++M;
    }
    return {static_cast<std::int32_t>(P % DAY + 10), static_cast<std::int32_t>(P / DAY + 1), M,
            static_cast<std::int32_t>(4 * Q + Y), static_cast<std::int32_t>((U / DAY) % 7 + 1)};
}

}  // namespace

void TMPACK(std::int32_t HOUR10, std::int32_t IDAY, std::int32_t IMONTH, std::int32_t IYEAR, std::int32_t& ITIME) {
    auto wrap = [](std::int64_t t) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(t)); };
    if (IMONTH == 0) {
        ITIME = wrap(std::int64_t{TMCOM.ITREF} + std::int64_t{DAY} * IDAY + HOUR10);
        return;
    }
    std::int32_t YR;
    if (IYEAR > 0) {
        YR = IYEAR % 100;
    } else {
        // The date's first occurrence at or after the reference time.
        const UnpackedTime ref = unpack(TMCOM.ITREF);
        const bool before = IMONTH != ref[2] ? IMONTH < ref[2] : IDAY != ref[1] ? IDAY < ref[1] : HOUR10 < ref[0];
        YR = before ? (ref[3] + 1) % 100 : ref[3];
    }
    if (IDAY == 0) {
        ITIME = 0;
        return;
    }
    const std::int32_t C = YR % 4, K = YR / 4;
    const std::int64_t Y0 = C > 0 ? DAY + std::int64_t{YEAR} * C : C == 0 ? 0 : std::int64_t{YEAR} * C;
    const std::int64_t LD = C == 0 && IMONTH >= 3 ? DAY : 0;
    const std::int64_t MO = IMONTH >= 1 && IMONTH <= 12 ? MONTH_OFFSET[IMONTH] : 0;
    ITIME = wrap(std::int64_t{CYCLE} * K + Y0 + MO + LD + std::int64_t{DAY} * (std::int64_t{IDAY} - 1) + HOUR10);
}

void TMUNPK(std::int32_t ITIME, UnpackedTime& IDATE) { IDATE = unpack(ITIME); }

void TMUNP4(std::int32_t ITIME, std::int32_t& HOUR10, std::int32_t& IDAY, std::int32_t& IMONTH, std::int32_t& IYEAR) {
    const UnpackedTime t = unpack(ITIME);
    HOUR10 = t[0];
    IDAY = t[1];
    IMONTH = t[2];
    IYEAR = t[3];
}

}  // namespace vanto
