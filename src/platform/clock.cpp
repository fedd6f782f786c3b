// Calendar arithmetic on 100 ns ticks since 0001-01-01 (proleptic Gregorian) and the UTC time
// stamp text "YYYY-MM-DDTHH:MM:SSZ".
#include "platform/clock.h"

#include <cstdio>

namespace platform {
namespace {

// Days from 0001-01-01 of 0001-01-01 is 0; the Unix epoch is day 719162.
constexpr std::int64_t kUnixEpochDays = kUnixEpochTicks / kTicksPerDay;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days since 1970-01-01 of a civil date (the usual era-based conversion, valid for any year).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;                                    // 0..399
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // 0..365
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;            // 0..146096
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, CivilDate& out) {
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2 ? 1 : 0));
}

}  // namespace

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::int64_t TicksFromCivil(const CivilDate& date) {
  // A month outside 1..12 carries into the year; day, hour, minute and second carry linearly.
  std::int64_t year = date.year + FloorDiv(date.month - 1, 12);
  const int month = static_cast<int>(date.month - 1 - FloorDiv(date.month - 1, 12) * 12) + 1;
  const std::int64_t days = DaysFromCivil(year, month, 1) + (date.day - 1) + kUnixEpochDays;
  const std::int64_t seconds = std::int64_t{date.hour} * 3600 + date.minute * 60 + date.second;
  return days * kTicksPerDay + seconds * kTicksPerSecond;
}

CivilDate CivilFromTicks(std::int64_t ticks) {
  const std::int64_t days = FloorDiv(ticks, kTicksPerDay);
  const std::int64_t seconds = (ticks - days * kTicksPerDay) / kTicksPerSecond;
  CivilDate date;
  CivilFromDays(days - kUnixEpochDays, date);
  date.hour = static_cast<int>(seconds / 3600);
  date.minute = static_cast<int>(seconds / 60 % 60);
  date.second = static_cast<int>(seconds % 60);
  return date;
}

std::int64_t AddHours(std::int64_t ticks, std::int64_t hours) {
  return ticks + hours * kTicksPerHour;
}

std::int64_t AddYears(std::int64_t ticks, int years) {
  const std::int64_t days = FloorDiv(ticks, kTicksPerDay);
  const std::int64_t time_of_day = ticks - days * kTicksPerDay;  // keeps sub-second ticks
  CivilDate date;
  CivilFromDays(days - kUnixEpochDays, date);
  date.year += years;
  if (date.month == 2 && date.day == 29 && !IsLeapYear(date.year)) date.day = 28;
  return (DaysFromCivil(date.year, date.month, date.day) + kUnixEpochDays) * kTicksPerDay +
         time_of_day;
}

int DayOfYear(std::int64_t ticks) {
  const std::int64_t days = FloorDiv(ticks, kTicksPerDay);
  CivilDate date;
  CivilFromDays(days - kUnixEpochDays, date);
  return static_cast<int>(days - kUnixEpochDays - DaysFromCivil(date.year, 1, 1)) + 1;
}

std::string FormatIso8601(std::int64_t ticks) {
  const CivilDate d = CivilFromTicks(ticks);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", d.year, d.month, d.day, d.hour,
                d.minute, d.second);
  return text;
}

std::optional<std::int64_t> ParseIso8601(std::string_view text) {
  static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
  if (text.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool ok = kShape[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == kShape[i];
    if (!ok) return std::nullopt;
  }
  auto number = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  CivilDate d;
  d.year = number(0, 4);
  d.month = number(5, 2);
  d.day = number(8, 2);
  d.hour = number(11, 2);
  d.minute = number(14, 2);
  d.second = number(17, 2);
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 ||
      d.day > DaysInMonth(d.year, d.month) || d.hour > 23 || d.minute > 59 || d.second > 59) {
    return std::nullopt;
  }
  return TicksFromCivil(d);
}

}  // namespace platform
