// Proleptic Gregorian arithmetic in 64 bits. <chrono> has it too, but its years end at 32767 and a field takes any
// Integer.

#include "values/dates/date_imp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "base/errors.h"

namespace duzevu {
namespace {

constexpr int64_t kSecondsPerMinute = 60, kSecondsPerHour = 3600, kSecondsPerDay = 86400;
constexpr int64_t kDaysPerWeek = 7, kMonthsPerYear = 12;
// 400 years have 97 leap days: 400 * 365 + 97 = 146097.
constexpr int64_t kYearsPerEra = 400, kDaysPerEra = 146'097;  // after which the calendar repeats

// Plain division rounds toward zero, which would put times before day zero in the wrong day. For
// -1 and 12 these give -1 and 11. The divisor must be positive.
constexpr int64_t FloorDivide(int64_t a, int64_t b) { return a / b - (a % b < 0); }
constexpr int64_t FloorModulo(int64_t a, int64_t b) { return a - FloorDivide(a, b) * b; }

// Years that start in March have their leap day last, so the months' starts follow one formula.
constexpr int64_t DaysBeforeMarchYear(int64_t year) {
  return year * 365 + FloorDivide(year, 4) - FloorDivide(year, 100) + FloorDivide(year, 400);
}
// Months count from 0 for March: April starts at day 31, May at 61 and January at 306.
// MarchMonthOfDay is the inverse, so day 30 gives 0 and day 31 gives 1.
constexpr int64_t DaysBeforeMarchMonth(int64_t month) { return (153 * month + 2) / 5; }
constexpr int64_t MarchMonthOfDay(int64_t day) { return (5 * day + 2) / 153; }
constexpr int64_t kMarch = 3;
constexpr int64_t kDayZero = DaysBeforeMarchYear(1903) + DaysBeforeMarchMonth(10);  // January 1, 1904
constexpr int64_t kWeekdayOfDayZero = 5;                                            // a Friday

// The day, counted from day zero, on which a month starts. The month may lie outside its year.
constexpr int64_t FirstDayOf(int64_t year, int64_t month) {
  // Counting in months lets any month carry into the year: month 13 of 2023 becomes month 10 of
  // the March year 2023, which is January 2024.
  int64_t months = year * kMonthsPerYear + month - kMarch;
  return DaysBeforeMarchYear(FloorDivide(months, kMonthsPerYear)) +
         DaysBeforeMarchMonth(FloorModulo(months, kMonthsPerYear)) - kDayZero;
}

// From 0 for Sunday.
constexpr int64_t WeekdayOf(int64_t day) { return FloorModulo(day + kWeekdayOfDayZero, kDaysPerWeek); }

// Indexed by DateField, from kYear to kSecond.
using Fields = std::array<int64_t, 6>;

constexpr double kFarthestDecomposed = 0x1p60;

// Nothing for a time that is no number, or whose year is no Integer.
std::optional<Fields> FieldsOf(double totalSeconds) {
  // Written as a negation so that NaN fails as well. The limit keeps the conversion to int64_t and
  // the products below in range.
  if (!(std::abs(totalSeconds) < kFarthestDecomposed)) return std::nullopt;
  // Rounds down, also before 1904: -0.5 becomes -1, which is 23:59:59 on December 31, 1903.
  auto seconds = static_cast<int64_t>(std::floor(totalSeconds));
  int64_t day = FloorDivide(seconds, kSecondsPerDay) + kDayZero, time = FloorModulo(seconds, kSecondsPerDay);

  int64_t year = FloorDivide(day * kYearsPerEra, kDaysPerEra) + 1;  // right, or one too many
  // For day 0 the estimate is year 1, which starts at day 365 and so too late; the year becomes 0.
  if (DaysBeforeMarchYear(year) > day) --year;
  int64_t dayOfYear = day - DaysBeforeMarchYear(year), month = MarchMonthOfDay(dayOfYear);
  // March gives 2 and January 12, so January and February move on to the next calendar year.
  int64_t fromJanuary = month + kMarch - 1;
  year += fromJanuary / kMonthsPerYear;
  if (year < INT32_MIN || year > INT32_MAX) return std::nullopt;
  return Fields{year,
                fromJanuary % kMonthsPerYear + 1,
                dayOfYear - DaysBeforeMarchMonth(month) + 1,
                time / kSecondsPerHour,
                time % kSecondsPerHour / kSecondsPerMinute,
                time % kSecondsPerMinute};
}

// Reports a time without fields, whereas TryLongFields asks FieldsOf and stays silent.
std::optional<Fields> Decompose(double totalSeconds) {
  std::optional<Fields> fields = FieldsOf(totalSeconds);
  Verify(fields.has_value(), "Decompose(totalSeconds)");
  return fields;
}

int64_t DayOf(const Fields& fields) {
  return FirstDayOf(fields[DateImp::kYear], fields[DateImp::kMonth]) + fields[DateImp::kDay] - 1;
}

// Fields outside their usual range carry over: hour 25 is 1 o'clock on the next day, and day 0 is
// the last day of the month before.
int64_t Compose(const Fields& fields) {
  return DayOf(fields) * kSecondsPerDay + fields[DateImp::kHour] * kSecondsPerHour +
         fields[DateImp::kMinute] * kSecondsPerMinute + fields[DateImp::kSecond];
}

}  // namespace

DateImp DateImp::New() {
  LocalTime now = LocalTimeNow();
  // The offset comes in seconds and is kept in hours, as a double so that parts of an hour
  // survive: 19800 gives 5.5.
  return DateImp(now.seconds + kSecondsFrom1904To1970, now.gmtOffset / double{kSecondsPerHour});
}

void DateImp::SetGMTOffset(double hours) {
  // Shifts the local time so that the instant stays the same: from -5 to 1 adds 21600 seconds. It
  // needs the old offset, so it comes before the assignment.
  totalSeconds_ += (hours - gmtOffset_) * kSecondsPerHour;
  gmtOffset_ = hours;
}

int32_t DateImp::GetLongField(DateField field) const {
  if (!Verify(field >= kYear && field <= kWeekOfYear, "field >= kYear and field <= kWeekOfYear")) return 0;
  auto fields = Decompose(totalSeconds_);
  if (!fields) return 0;
  if (field <= kSecond) return (*fields)[field];

  int64_t day = DayOf(*fields), newYear = FirstDayOf((*fields)[kYear], 1);
  switch (field) {
    case kDayOfWeek: return WeekdayOf(day) + 1;
    case kDayOfYear: return day - newYear + 1;
    // Weeks start on Sunday, and January 1 is always in week 1. 1904 began on a Friday, so January
    // 2 is (1 + 5) / 7 + 1 = 1 and January 3 is (2 + 5) / 7 + 1 = 2.
    default: return (day - newYear + WeekdayOf(newYear)) / kDaysPerWeek + 1;
  }
}

std::optional<std::array<int32_t, 6>> DateImp::TryLongFields() const {
  std::optional<Fields> fields = FieldsOf(totalSeconds_);
  if (!fields) return std::nullopt;
  std::array<int32_t, 6> narrowed;
  // The narrowing loses nothing, as FieldsOf has checked the year and the other fields are small.
  std::ranges::copy(*fields, narrowed.begin());
  return narrowed;
}

void DateImp::SetLongField(DateField field, int32_t value) {
  if (!Verify(field >= kYear && field <= kSecond, "field >= kYear and field <= kSecond")) return;
  auto old = Decompose(totalSeconds_);
  if (!old || (*old)[field] == value) return;

  Fields fields = *old;
  fields[field] = value;
  if (field == kYear || field == kMonth) {
    int64_t daysInMonth = FirstDayOf(fields[kYear], fields[kMonth] + 1) - FirstDayOf(fields[kYear], fields[kMonth]);
    // January 31 with its month set to 2 becomes the last day of February instead of running into
    // March. A day set directly is not cut: 32 in January gives February 1.
    fields[kDay] = std::min(fields[kDay], daysInMonth);
  }
  // The fields hold whole seconds, so the fraction is added back from the old time.
  totalSeconds_ = Compose(fields) + (totalSeconds_ - std::floor(totalSeconds_));
}

void DateImp::SetLongFields(DateField first, const std::array<int32_t, 3>& values) {
  int32_t field = first;
  // Goes upward through the fields. Setting the year or month may shorten the old day, and the
  // given day, which comes last, then replaces it.
  for (int32_t value : values) SetLongField(static_cast<DateField>(field++), value);
}

string DateImp::GetDateString(DateFormat format) const {
  if (!Verify(format >= DateFormat::kShortDate && format < DateFormat::kCount, "formatter")) return {};
  auto text = FormatLocalDate(totalSeconds_ - kSecondsFrom1904To1970, format);
  return Verify(text.has_value(), "formatter") ? string(*text, kEncodingUTF8) : string();
}

bool DateImp::ParseDate(const string& text) {
  string units = text.GetUTF16String();
  // Length counts bytes, and the parser wants UTF-16 units. The string units must outlive the
  // call, which reads its buffer.
  auto seconds = ParseLocalDate({units.WString(), units.Length() / sizeof(char16_t)});
  // Text that does not parse leaves the time as it was, and the GMT offset stays in either case.
  if (seconds) totalSeconds_ = *seconds + kSecondsFrom1904To1970;
  return seconds.has_value();
}

}  // namespace duzevu
