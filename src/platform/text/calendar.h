// The wall clock, and dates as the user's locale writes them (LC_ALL, LC_TIME or LANG, read on first use). Times count
// seconds from the start of 1970 on the wall clock, in the proleptic Gregorian calendar.

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace duzevu {

// Programs count from the start of 1904, in a Date's TotalSeconds as in a file's dates.
inline constexpr int64_t kSecondsFrom1904To1970 = 2'082'844'800;

struct LocalTime {
  int64_t seconds;
  int32_t gmtOffset;  // in seconds, positive to the east
};

// What the system's time zone shows at a POSIX time, or now.
LocalTime LocalTimeAt(int64_t posixTime);
LocalTime LocalTimeNow();

// Compiled code passes these numbers.
enum class DateFormat { kShortDate, kLongDate, kAbbreviatedDate, kShortTime, kLongTime, kCount };

// UTF-8 text that names no time zone; empty for a time that cannot be written. Nothing when the locale's data are
// missing.
std::optional<std::string> FormatLocalDate(double seconds, DateFormat format);

// The same for a locale named here, such as "de_DE", for each time; no texts when the locale's data are missing.
struct DatesInLocale {
  std::vector<std::string> texts;
  bool writtenWithoutICU;  // the locale's pattern is all numbers, in ASCII digits
};
DatesInLocale FormatDatesInLocale(const char* locale, DateFormat format, std::span<const double> seconds);

// The start of the day that the whole text names, in any of the locale's date styles.
std::optional<double> ParseLocalDate(std::u16string_view text);

}  // namespace duzevu
