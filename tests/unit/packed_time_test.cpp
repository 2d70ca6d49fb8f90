// Packed time (TMPACK, TMUNPK, TMUNP4) and the date block (TMNOW, TMINIT).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "store/date_block.hpp"
#include "store/packed_time.hpp"
#include "tests/unit/store_state.hpp"

namespace vanto {
namespace {

class PackedTime : public testing::StoreState {};

struct UnpackCase {
    std::int32_t itime;
    UnpackedTime date;  // HOUR10, day, month, year, weekday
};

TEST_F(PackedTime, Unpack) {
    const UnpackCase cases[] = {
        {10, {10, 1, 1, 0, 1}},
        {240, {240, 1, 1, 0, 1}},               // the midnight that ends 1 January 00
        {250, {10, 2, 1, 0, 2}},
        {1690, {10, 8, 1, 0, 1}},               // seven days on: weekday 1 again
        {0, {0, 1, 1, 0, 1}},                   // 0 to 9: no day before day 0
        {9, {9, 1, 1, 0, 1}},
        {87840, {240, 31, 12, 0, 2}},           // the leap year 00 has 366 days
        {87850, {10, 1, 1, 1, 3}},
        {350640, {240, 31, 12, 3, 5}},
        {350650, {10, 1, 1, 4, 6}},
        {14280, {120, 29, 2, 0, 4}},
        {102120, {120, 1, 3, 1, 6}},
        {1157405, {125, 15, 3, 13, 7}},
        {1153929, {249, 28, 2, 13, 6}},         // the first hour of 1 March 13
        {8766009, {249, 31, 12, 99, 6}},        // the last tenth of year 99
        {8766010, {10, 1, 1, 100, 7}},          // counting goes on past 99
        {-230, {10, 0, 1, 0, 0}},               // divisions truncate toward zero
        {-87850, {-10, -1, 1, -1, -1}},
        {INT_MAX, {127, 15, 11, 24497, 1}},     // exact arithmetic at the ends of the range
        {INT_MIN, {-128, -319, 1, -24497, 1}},
    };
    for (const UnpackCase& c : cases) {
        SCOPED_TRACE(c.itime);
        UnpackedTime got{};
        TMUNPK(c.itime, got);
        EXPECT_EQ(got, c.date);
        std::int32_t h = 0, d = 0, m = 0, y = 0;
        TMUNP4(c.itime, h, d, m, y);
        EXPECT_EQ((UnpackedTime{h, d, m, y, c.date[4]}), c.date);
    }
}

struct PackCase {
    const char* why;
    std::int32_t itref;
    std::int32_t hour10, day, month, year;
    std::int32_t itime;
};

TEST_F(PackedTime, Pack) {
    const PackCase cases[] = {
        {"year 100 is year 00", 0, 120, 29, 2, 100, 14280},
        {"year 01 has no 29 February", 0, 120, 1, 3, 1, 102120},
        {"year with century", 0, 125, 15, 3, 2013, 1157405},
        {"last tenth of year 99", 0, 249, 31, 12, 99, 8766009},
        {"the first tenth", 0, 0, 1, 1, 100, 0},
        {"HOUR10 9: the first hour of the day", 0, 9, 1, 3, 13, 1153929},
        {"day 0", 0, 125, 0, 3, 2013, 0},
        {"day 32 of January is 1 February", 0, 10, 32, 1, 7, 621130},
        {"1 February", 0, 10, 1, 2, 7, 621130},
        {"month 0 counts days from ITREF", 1000, 5, 3, 0, 2013, 1725},
        {"month 0, day 0 is no day-0 rule", 1000, 5, 0, 0, 2013, 1005},
        {"month 0, days before ITREF", 1000, 5, -2, 0, 0, 525},
        {"month 0 with ITREF 0", 0, 7, 10, 0, 99, 2407},
        {"month 13 in year 04 adds the leap day", 0, 125, 1, 13, 4, 351005},
        {"month 1 in year 04", 0, 125, 1, 1, 4, 350765},
        {"month 13 in year 05 is January", 0, 125, 1, 13, 5, 438605},
        {"month 1 in year 05", 0, 125, 1, 1, 5, 438605},
        {"a negative month adds no leap day", 0, 125, 1, -1, 4, 350765},
        // The reference-year rule: the first occurrence at or after ITREF.
        {"equal to the reference: its year", 1179485, 125, 15, 6, 0, 1179485},
        {"a tenth before: next year", 1179485, 124, 15, 6, 0, 1267084},
        {"an earlier month: next year", 1179485, 10, 1, 5, 0, 1256170},
        {"a tenth after: its year", 1179485, 126, 15, 6, 0, 1179486},
        {"a later month: its year", 1179485, 10, 1, 7, 0, 1183210},
        {"a negative year also takes the reference", 1179485, 124, 15, 6, -5, 1267084},
        {"reference in 99, a date before it: year 00", 8714650, 10, 1, 5, 0, 29050},
        {"reference in 99, a date after it: year 99", 8714650, 10, 1, 7, 0, 8721850},
        {"ITREF 0: year 00", 0, 10, 1, 5, 0, 29050},
        {"day 0 after the reference year", 1179485, 10, 0, 5, 0, 0},
        {"a reference before year 00: year -1, no leap tenths", -87850, 10, 1, 3, 0, -73430},
    };
    for (const PackCase& c : cases) {
        SCOPED_TRACE(c.why);
        TMCOM.ITREF = c.itref;
        std::int32_t itime = -1;
        TMPACK(c.hour10, c.day, c.month, c.year, itime);
        EXPECT_EQ(itime, c.itime);
    }
    // The reference used for the rule above is itself a packed date.
    std::int32_t ref = 0;
    TMPACK(125, 15, 6, 13, ref);
    EXPECT_EQ(ref, 1179485);
}

int month_days(int month, int year) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && year % 4 == 0 ? 29 : days[month - 1];
}

// Every real date of years 00 to 99 and every HOUR10: packing and unpacking
// agree, the times follow one another tenth by tenth, the weekdays run on in
// sevens, and HOUR10 0 to 9 pack into the first hour of the day.
TEST_F(PackedTime, PackAndUnpackAgreeOverTheCentury) {
    std::int32_t expected = 10;  // HOUR10 10 of 1 January 00
    int weekday = 1;
    for (int year = 0; year <= 99; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= month_days(month, year); ++day) {
                for (int hour10 = 0; hour10 <= 249; ++hour10) {
                    std::int32_t itime = 0;
                    TMPACK(hour10, day, month, 2000 + year, itime);
                    if (hour10 < 10) {
                        // The first hour: just before HOUR10 10 of the same day.
                        ASSERT_EQ(itime, expected - 10 + hour10) << day << "/" << month << "/" << year;
                        continue;
                    }
                    ASSERT_EQ(itime, expected) << hour10 << " " << day << "/" << month << "/" << year;
                    UnpackedTime got{};
                    TMUNPK(itime, got);
                    ASSERT_EQ(got, (UnpackedTime{hour10, day, month, year, weekday})) << itime;
                    std::int32_t h = 0, d = 0, m = 0, y = 0;
                    TMUNP4(itime, h, d, m, y);
                    ASSERT_EQ((UnpackedTime{h, d, m, y, weekday}), got);
                    ++expected;
                }
                weekday = weekday % 7 + 1;
            }
        }
    }
    EXPECT_EQ(expected, 8766010);
}

// ---- The date block ----------------------------------------------------------

LocalClock fixed_time;
LocalClock fixed_clock() { return fixed_time; }

struct ClockCase {
    LocalClock clock;
    std::int32_t itnow;
    UnpackedTime idnow;
};

TEST_F(PackedTime, NowFromTheClock) {
    const ClockCase cases[] = {
        {{2013, 3, 15, 0, 30}, 1157285, {245, 14, 3, 13, 6}},  // first hour: the day before
        {{2013, 3, 15, 1, 0}, 1157290, {10, 15, 3, 13, 7}},
        {{2013, 3, 15, 0, 5}, 1157280, {240, 14, 3, 13, 6}},   // minutes quo 6
        {{2013, 3, 15, 0, 6}, 1157281, {241, 14, 3, 13, 6}},
        {{2013, 3, 15, 12, 30}, 1157405, {125, 15, 3, 13, 7}},
        {{2013, 3, 15, 23, 59}, 1157519, {239, 15, 3, 13, 7}},
        {{2099, 12, 31, 23, 59}, 8765999, {239, 31, 12, 99, 6}},
        {{2100, 1, 1, 0, 0}, 0, {0, 1, 1, 0, 1}},               // the century wraps to year 00
    };
    set_clock(fixed_clock);
    TMCOM.ITREF = 1179485;  // the month is never 0 and the year never missing
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.itnow);
        fixed_time = c.clock;
        TMNOW();
        EXPECT_EQ(TMCOM.ITNOW, c.itnow);
        EXPECT_EQ(TMCOM.IDNOW, c.idnow);
    }
    // TMNOW leaves the name tables alone.
    for (const auto& name : TMCOM.MONNAM) EXPECT_EQ(std::string(name.begin(), name.end()), std::string(12, '\0'));
    EXPECT_EQ(TMCOM.ITREF, 1179485);
}

TEST_F(PackedTime, InitFillsTheNamesAndReadsTheClock) {
    set_clock(fixed_clock);
    fixed_time = {2013, 3, 15, 0, 30};
    TMINIT();
    const char* months[12] = {"JANUARY     ", "FEBRUARY    ", "MARCH       ", "APRIL       ",
                              "MAY         ", "JUNE        ", "JULY        ", "AUGUST      ",
                              "SEPTEMBER   ", "OCTOBER     ", "NOVEMBER    ", "DECEMBER    "};
    const char* days[7] = {"SUNDAY      ", "MONDAY      ", "TUESDAY     ", "WEDNESDAY   ",
                           "THURSDAY    ", "FRIDAY      ", "SATURDAY    "};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(std::string(TMCOM.MONNAM[k].begin(), TMCOM.MONNAM[k].end()), months[k]);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(std::string(TMCOM.DAYNAM[k].begin(), TMCOM.DAYNAM[k].end()), days[k]);
    EXPECT_EQ(TMCOM.ITNOW, 1157285);
    EXPECT_EQ(TMCOM.IDNOW, (UnpackedTime{245, 14, 3, 13, 6}));
    EXPECT_EQ(sizeof TMCOM.MONNAM, 36u * 4);
    EXPECT_EQ(sizeof TMCOM.DAYNAM, 21u * 4);
}

}  // namespace
}  // namespace vanto
