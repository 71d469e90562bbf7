#include "platform/calendar.h"

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>

#include "base/immortal.h"
#include "platform/locale_symbols.h"

namespace duzevu {
namespace {

using Style = icu::DateFormat::EStyle;
using Formatter = std::unique_ptr<icu::SimpleDateFormat>;

constexpr double kMillisecondsPerSecond = 1000;

icu::Locale EnvironmentLocale() { return icu::Locale((UserLocale("LC_TIME") + "@calendar=gregorian").c_str()); }

// Without the time zone, and with spaces that a keyboard can type.
icu::UnicodeString PlainPattern(const icu::UnicodeString& pattern) {
  icu::UnicodeString plain;
  bool quoted = false;
  for (int32_t i = 0; i < pattern.length(); ++i) {
    char16_t letter = pattern[i];
    if (letter == u'\'') quoted = !quoted;
    if (quoted || (letter != u'z' && letter != u'Z')) plain += letter == u'\u202F' ? u' ' : letter;
  }
  return plain.findAndReplace(u"()", u"").findAndReplace(u"[]", u"").trim();
}

// Null when it cannot be made.
Formatter MakeFormatter(Style dateStyle, Style timeStyle) {
  static Immortal<icu::Locale> locale(EnvironmentLocale());
  std::unique_ptr<icu::DateFormat> made(icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, *locale));
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar calendar(*icu::TimeZone::getGMT(), *locale, status);
  calendar.setGregorianChange(std::numeric_limits<UDate>::lowest(), status);
  if (U_FAILURE(status) || !dynamic_cast<icu::SimpleDateFormat*>(made.get())) return nullptr;

  Formatter formatter(static_cast<icu::SimpleDateFormat*>(made.release()));
  icu::UnicodeString pattern;
  formatter->applyPattern(PlainPattern(formatter->toPattern(pattern)));
  formatter->setCalendar(calendar);
  formatter->setLenient(false);
  return formatter;
}

const Formatter& DisplayFormatter(DateFormat format) {
  constexpr std::pair<Style, Style> kStyles[] = {
      {Style::kShort, Style::kNone}, {Style::kFull, Style::kNone}, {Style::kMedium, Style::kNone},
      {Style::kNone, Style::kShort}, {Style::kNone, Style::kLong},
  };
  static Immortal<std::array<Formatter, std::size(kStyles)>> formatters;
  auto index = static_cast<size_t>(format);
  Formatter& formatter = (*formatters)[index];
  if (!formatter) formatter = MakeFormatter(kStyles[index].first, kStyles[index].second);
  return formatter;
}

}  // namespace

LocalTime LocalTimeAt(int64_t posixTime) {
  tzset();  // localtime_r need not notice that the zone has changed
  std::time_t time = posixTime;
  std::tm fields;
  int32_t offset = localtime_r(&time, &fields) ? fields.tm_gmtoff : 0;
  return {posixTime + offset, offset};
}

LocalTime LocalTimeNow() {
  using std::chrono::system_clock;
  return LocalTimeAt(system_clock::to_time_t(system_clock::now()));
}

std::optional<std::string> FormatLocalDate(double seconds, DateFormat format) {
  constexpr double kFarthest = 1e14;  // some three million years; ICU's calendar ends a little further out
  const Formatter& formatter = DisplayFormatter(format);
  if (!formatter) return std::nullopt;
  icu::UnicodeString text;
  if (std::abs(seconds) < kFarthest) formatter->format(std::floor(seconds) * kMillisecondsPerSecond, text);
  std::string utf8;
  return text.toUTF8String(utf8);
}

std::optional<double> ParseLocalDate(std::u16string_view text) {
  static Immortal<Formatter> longStyle(MakeFormatter(Style::kLong, Style::kNone));
  const Formatter* parsers[] = {&DisplayFormatter(DateFormat::kLongDate), longStyle.get(),
                                &DisplayFormatter(DateFormat::kShortDate),
                                &DisplayFormatter(DateFormat::kAbbreviatedDate)};
  icu::UnicodeString input(text.data(), text.size());
  for (const Formatter* parser : parsers) {
    if (!*parser) continue;
    icu::ParsePosition position;
    UDate parsed = (*parser)->parse(input, position);
    if (!input.isEmpty() && position.getIndex() == input.length()) return parsed / kMillisecondsPerSecond;
  }
  return std::nullopt;
}

}  // namespace duzevu
