// Packed time: 240 times the days since 1 January of year 00, plus the tenths
// of an hour since that day's midnight.  Unpacked on an hour-ending day:
// HOUR10 10 to 249 (240 is the midnight that ends the day), day, month, two-digit
// year (100 and more past year 99, not reduced), weekday 1 to 7.
#pragma once

#include <array>
#include <cstdint>

namespace vanto {

// IDATE: HOUR10, day, month, year, weekday.
using UnpackedTime = std::array<std::int32_t, 5>;

void TMPACK(std::int32_t HOUR10, std::int32_t IDAY, std::int32_t IMONTH, std::int32_t IYEAR, std::int32_t& ITIME);
void TMUNPK(std::int32_t ITIME, UnpackedTime& IDATE);
void TMUNP4(std::int32_t ITIME, std::int32_t& HOUR10, std::int32_t& IDAY, std::int32_t& IMONTH,
            std::int32_t& IYEAR);

}  // namespace vanto
