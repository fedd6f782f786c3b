// Wall clock behind an interface, in 100 ns ticks since 0001-01-01T00:00:00 (the proleptic
// Gregorian calendar), plus the calendar arithmetic the game needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
inline constexpr std::int64_t kTicksPerHour = 3600 * kTicksPerSecond;
inline constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t UtcNowTicks() const = 0;
  virtual std::int64_t LocalNowTicks() const = 0;
};

struct CivilDate {
  int year = 1;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Calendar arithmetic on tick values. All functions are pure.
std::int64_t TicksFromCivil(const CivilDate& date);
CivilDate CivilFromTicks(std::int64_t ticks);
std::int64_t AddHours(std::int64_t ticks, std::int64_t hours);
std::int64_t AddYears(std::int64_t ticks, int years);  // Feb 29 falls back to Feb 28
int DayOfYear(std::int64_t ticks);                     // 1..366
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // month 1..12

// Culture-independent time stamps, "2026-12-23T15:21:15Z", to the whole second.
std::string FormatIso8601(std::int64_t ticks);
std::optional<std::int64_t> ParseIso8601(std::string_view text);

// Ticks of the Unix epoch, for converting from system clocks.
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

}  // namespace platform
