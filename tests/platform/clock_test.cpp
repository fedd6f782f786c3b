// Calendar arithmetic on ticks and the UTC time stamp text.
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

std::int64_t At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return TicksFromCivil({y, mo, d, h, mi, s});
}

TEST(ClockTest, KnownInstantsAndRoundTrips) {
  EXPECT_EQ(At(1, 1, 1), 0);
  EXPECT_EQ(At(1970, 1, 1), kUnixEpochTicks);
  // 2026-12-23T15:21:15Z is Unix time 1798039275.
  EXPECT_EQ(At(2026, 12, 23, 15, 21, 15), kUnixEpochTicks + 1798039275LL * kTicksPerSecond);
  EXPECT_EQ(At(9999, 12, 31, 23, 59, 59) + kTicksPerSecond, 3'155'378'976'000'000'000);

  const CivilDate dates[] = {{1, 1, 1, 0, 0, 0},        {1600, 2, 29, 12, 0, 0},
                             {1900, 2, 28, 23, 59, 59}, {2000, 2, 29, 1, 2, 3},
                             {2024, 12, 31, 0, 0, 0},   {9999, 12, 31, 23, 59, 59}};
  for (const CivilDate& d : dates) {
    const CivilDate back = CivilFromTicks(TicksFromCivil(d));
    EXPECT_EQ(back.year, d.year);
    EXPECT_EQ(back.month, d.month);
    EXPECT_EQ(back.day, d.day);
    EXPECT_EQ(back.hour, d.hour);
    EXPECT_EQ(back.minute, d.minute);
    EXPECT_EQ(back.second, d.second);
  }
  // Every day over a leap cycle maps back to itself.
  for (std::int64_t day = At(1999, 1, 1) / kTicksPerDay; day < At(2005, 1, 1) / kTicksPerDay;
       ++day) {
    ASSERT_EQ(TicksFromCivil(CivilFromTicks(day * kTicksPerDay)), day * kTicksPerDay);
  }
}

TEST(ClockTest, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(2023, 4), 30);
  EXPECT_EQ(At(2024, 3, 1) - At(2024, 2, 28), 2 * kTicksPerDay);
  EXPECT_EQ(At(2100, 3, 1) - At(2100, 2, 28), kTicksPerDay);
}

TEST(ClockTest, AddYearsKeepsDateAndTime) {
  struct Case {
    CivilDate from;
    int years;
    CivilDate to;
  } cases[] = {
      {{2024, 2, 29, 10, 30, 0}, 1, {2025, 2, 28, 10, 30, 0}},
      {{2024, 2, 29, 10, 30, 0}, 4, {2028, 2, 29, 10, 30, 0}},
      {{2024, 2, 29, 0, 0, 0}, -100, {1924, 2, 29, 0, 0, 0}},
      {{2023, 12, 31, 23, 59, 59}, 1, {2024, 12, 31, 23, 59, 59}},
      {{2023, 3, 1, 0, 0, 0}, 1, {2024, 3, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddYears(TicksFromCivil(c.from), c.years), TicksFromCivil(c.to))
        << c.from.year << "-" << c.from.month << "-" << c.from.day << " + " << c.years;
  }
  // Sub-second ticks survive.
  EXPECT_EQ(AddYears(At(2020, 6, 1) + 1234567, 1), At(2021, 6, 1) + 1234567);
  EXPECT_EQ(AddHours(At(2023, 12, 31, 22), 4), At(2024, 1, 1, 2));
}

TEST(ClockTest, DayOfYear) {
  EXPECT_EQ(DayOfYear(At(2023, 1, 1)), 1);
  EXPECT_EQ(DayOfYear(At(2023, 3, 1, 23, 59, 59)), 60);
  EXPECT_EQ(DayOfYear(At(2024, 3, 1)), 61);
  EXPECT_EQ(DayOfYear(At(2023, 12, 31)), 365);
  EXPECT_EQ(DayOfYear(At(2024, 12, 31, 12)), 366);
}

TEST(ClockTest, Iso8601TextRoundTripsToTheSecond) {
  const std::int64_t t = At(2026, 12, 23, 15, 21, 15);
  EXPECT_EQ(FormatIso8601(t), "2026-12-23T15:21:15Z");
  EXPECT_EQ(FormatIso8601(t + kTicksPerSecond - 1), "2026-12-23T15:21:15Z");  // truncated
  EXPECT_EQ(FormatIso8601(0), "0001-01-01T00:00:00Z");
  EXPECT_EQ(ParseIso8601("2026-12-23T15:21:15Z"), t);
  EXPECT_EQ(ParseIso8601("2024-02-29T00:00:00Z"), At(2024, 2, 29));
  EXPECT_EQ(ParseIso8601(FormatIso8601(At(9999, 12, 31, 23, 59, 59))),
            At(9999, 12, 31, 23, 59, 59));
}

TEST(ClockTest, Iso8601ParseRejectsAnythingElse) {
  const char* bad[] = {
      "",
      "garbage",
      "2026-12-23T15:21:15",  // no zone
      "2026-12-23T15:21:15+00:00",
      "2026-12-23 15:21:15Z",
      "2026-12-23T15:21:15.5Z",
      " 2026-12-23T15:21:15Z",
      "2026-12-23T15:21:15Zx",
      "2026-1-23T15:21:15Z",
      "+026-12-23T15:21:15Z",
      "0000-01-01T00:00:00Z",
      "2026-13-01T00:00:00Z",
      "2026-00-01T00:00:00Z",
      "2023-02-29T00:00:00Z",
      "2026-04-31T00:00:00Z",
      "2026-12-23T24:00:00Z",
      "2026-12-23T23:60:00Z",
      "2026-12-23T23:59:60Z",
      "12/23/2026 3:21:15 PM",  // a culture-dependent form
  };
  for (const char* text : bad) EXPECT_FALSE(ParseIso8601(text).has_value()) << text;
}

}  // namespace
}  // namespace platform
