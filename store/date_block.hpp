// The date block TMCOM and the clock routines that set it.
#pragma once

#include <array>
#include <cstdint>

#include "store/packed_time.hpp"

namespace vanto {

struct Tmcom {
    std::array<std::array<char, 12>, 12> MONNAM;  // month names, blank padded
    std::array<std::array<char, 12>, 7> DAYNAM;   // weekday names, blank padded
    std::int32_t ITREF;                           // reference packed time
    std::int32_t ITNOW;                           // current packed time
    UnpackedTime IDNOW;                           // ITNOW unpacked
};

extern Tmcom TMCOM;  // all zero at program start

void TMNOW();   // ITNOW and IDNOW from the local clock
void TMINIT();  // the name tables, then as TMNOW

// The local date and time of day, as TMNOW reads them.
struct LocalClock {
    std::int32_t year;  // with century
    std::int32_t month, day, hour, minute;
};
// Test seam: a clock of the test's choosing; nullptr restores the system clock.
using ClockSource = LocalClock (*)();
void set_clock(ClockSource source);

}  // namespace vanto
