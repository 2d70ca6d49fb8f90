/*
 * Fills TMCOM with the name tables and the current time, read through a replaceable clock
 * function. TMNOW packs the reading into ITNOW and then unpacks that into IDNOW, so both describe
 * the same instant at the packed precision. ITREF is left alone.
 */
#include "store/date_block.hpp"

#include <ctime>
#include <string_view>

namespace vanto {

Tmcom TMCOM{};

namespace {

LocalClock system_clock() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // An unreadable clock gives day 0, which packs as time 0, the value ITNOW
    // has before any clock reading: TMNOW never fails.
    if (now != static_cast<std::time_t>(-1)) {
        // When localtime returns null, the zeroed fields remain and give year 1900, month 1, day
        // 0.
        if (const std::tm* t = std::localtime(&now)) local = *t;
    }
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

ClockSource clock_source = system_clock;

void fill_name(std::array<char, 12>& slot, std::string_view name) {
    slot.fill(' ');
    // Longer names are cut at 12 characters, and no terminating zero is stored.
    for (std::size_t k = 0; k < name.size() && k < slot.size(); ++k) slot[k] = name[k];
}

}  // namespace

void set_clock(ClockSource source) { clock_source = source != nullptr ? source : system_clock; }

void TMNOW() {
    const LocalClock now = clock_source();
    // Tenths of an hour: 14:35 gives 140 + 5 = 145, dropping the odd minutes.
    const std::int32_t hour10 = 10 * now.hour + now.minute / 6;
    TMPACK(hour10, now.day, now.month, now.year, TMCOM.ITNOW);
    TMUNPK(TMCOM.ITNOW, TMCOM.IDNOW);
}

void TMINIT() {
    constexpr std::string_view months[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                             "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    constexpr std::string_view days[7] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
    for (std::size_t k = 0; k < 12; ++k) fill_name(TMCOM.MONNAM[k], months[k]);
    for (std::size_t k = 0; k < 7; ++k) fill_name(TMCOM.DAYNAM[k], days[k]);
    TMNOW();
}

}  // namespace vanto
