/*
 * Finds the local time for a POSIX time, and turns dates into text and back through ICU.
 * LocaleDateFormat wraps one ICU formatter and writes through NumericPattern instead where the
 * pattern is purely numeric and a few probes agree. FormatLocalDate and ParseLocalDate share the
 * formatters that DisplayFormat makes on first use and keeps, while FormatDatesInLocale makes its
 * own at each call. The formatters work in GMT, so the seconds they are given must already include
 * the local offset, as those of LocalTimeAt do.
 */
#include "platform/calendar.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

#include "base/immortal.h"
#include "platform/locale_symbols.h"

namespace duzevu {
namespace {

using Style = icu::DateFormat::EStyle;
using Formatter = std::unique_ptr<icu::SimpleDateFormat>;

constexpr double kMillisecondsPerSecond = 1000;

// The keyword overrides the locale's own default, such as the Buddhist calendar of th_TH.
icu::Locale EnvironmentLocale() { return icu::Locale((UserLocale("LC_TIME") + "@calendar=gregorian").c_str()); }

// Without the time zone, and with spaces that a keyboard can type.
icu::UnicodeString PlainPattern(const icu::UnicodeString& pattern) {
  icu::UnicodeString plain;
  bool quoted = false;
  for (int32_t i = 0; i < pattern.length(); ++i) {
    char16_t letter = pattern[i];
    if (letter == u'\'') quoted = !quoted;
    // A z inside quotes is literal text and stays. From "h:mm:ss a (z)" the zone goes here and the
    // empty brackets below, and trim takes the space left at the end.
    if (quoted || (letter != u'z' && letter != u'Z')) plain += letter == u'\u202F' ? u' ' : letter;
  }
  return plain.findAndReplace(u"()", u"").findAndReplace(u"[]", u"").trim();
}

// Null when it cannot be made.
Formatter MakeFormatter(Style dateStyle, Style timeStyle, const icu::Locale& locale) {
  std::unique_ptr<icu::DateFormat> made(icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, locale));
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar calendar(*icu::TimeZone::getGMT(), locale, status);
  // Without this, ICU counts days before October 1582 in the Julian calendar, while the
  // year_month_day in NumericPattern is Gregorian throughout.
  calendar.setGregorianChange(std::numeric_limits<UDate>::lowest(), status);
  // A null from createDateTimeInstance fails the cast too.
  if (U_FAILURE(status) || !dynamic_cast<icu::SimpleDateFormat*>(made.get())) return nullptr;

  Formatter formatter(static_cast<icu::SimpleDateFormat*>(made.release()));
  icu::UnicodeString pattern;
  formatter->applyPattern(PlainPattern(formatter->toPattern(pattern)));
  formatter->setCalendar(calendar);
  // A date such as 31 February is refused in parsing and does not roll over into March.
  formatter->setLenient(false);
  return formatter;
}

std::string UTF8Of(const icu::UnicodeString& text) {
  std::string utf8;
  return text.toUTF8String(utf8);
}

// NumericPattern writes '0' to '9', which would be wrong for a locale with digits of its own.
bool WritesASCIIDigits(const icu::SimpleDateFormat& formatter) {
  auto* numbers = dynamic_cast<const icu::DecimalFormat*>(formatter.getNumberFormat());
  if (!numbers) return false;
  const icu::DecimalFormatSymbols* symbols = numbers->getDecimalFormatSymbols();
  return symbols && symbols->getConstSymbol(icu::DecimalFormatSymbols::kZeroDigitSymbol) == u"0";
}

// A pattern of numeric year, month and day fields and literal text, which is written from the date's own fields.
class NumericPattern {
 public:
  // Nothing when the pattern holds any other field, or a month or day wider than two digits.
  static std::optional<NumericPattern> Parse(const icu::UnicodeString& pattern) {
    NumericPattern parsed;
    icu::UnicodeString literal;
    // Plain and quoted text gathers in literal until a field or the end of the pattern makes one
    // piece of it: "dd.MM.y" becomes d of width 2, ".", M of width 2, "." and y of width 1.
    auto endLiteral = [&] {
      if (!literal.isEmpty()) parsed.pieces_.push_back({0, 0, UTF8Of(literal)});
      literal.remove();
    };
    for (int32_t i = 0, length = pattern.length(); i < length;) {
      char16_t letter = pattern[i];
      if (letter == u'\'') {
        if (i + 1 < length && pattern[i + 1] == u'\'') {
          literal += letter;
          i += 2;
          continue;
        }
        int32_t close = pattern.indexOf(u'\'', i + 1);
        if (close < 0) return std::nullopt;
        literal += icu::UnicodeString(pattern, i + 1, close - i - 1);
        i = close + 1;
        continue;
      }
      if (!(letter >= u'a' && letter <= u'z') && !(letter >= u'A' && letter <= u'Z')) {
        literal += letter;
        ++i;
        continue;
      }
      int32_t width = 1;
      while (i + width < length && pattern[i + width] == letter) ++width;
      char field = letter == u'L' ? 'M' : static_cast<char>(letter);
      // Three or more letters of M ask for a name and not a number, so "d MMMM y" is left to ICU.
      if (!(field == 'y' || ((field == 'M' || field == 'd') && width <= 2))) return std::nullopt;
      endLiteral();
      parsed.pieces_.push_back({field, width, {}});
      i += width;
    }
    endLiteral();
    return parsed;
  }

  // Nothing for a date outside the years 1 to 9999, which the era or the width of the year may change.
  std::optional<std::string> Format(double seconds) const {
    constexpr double kSecondsPerDay = 86400, kBeyond10000 = 3e11;
    // Written as a negation so that NaN is refused as well. The bound keeps the day count well
    // inside what the calendar types can hold.
    if (!(std::abs(seconds) < kBeyond10000)) return std::nullopt;
    using namespace std::chrono;
    // The floor puts -1 second on 31 December 1969; a plain cast would give day 0, which is 1
    // January 1970.
    year_month_day date{sys_days{days{static_cast<int64_t>(std::floor(seconds / kSecondsPerDay))}}};
    int year = static_cast<int>(date.year());
    if (year < 1 || year > 9999) return std::nullopt;
    std::string text;
    for (const Piece& piece : pieces_) {
      switch (piece.field) {
        case 0: text += piece.literal; break;
        // Two letters give the last two digits: 2008 is written 08.
        case 'y': AppendNumber(text, piece.width == 2 ? year % 100 : year, piece.width); break;
        case 'M': AppendNumber(text, static_cast<unsigned>(date.month()), piece.width); break;
        case 'd': AppendNumber(text, static_cast<unsigned>(date.day()), piece.width); break;
      }
    }
    return text;
  }

 private:
  struct Piece {
    char field;  // 0 for literal text
    int width;
    std::string literal;
  };

  static void AppendNumber(std::string& text, int number, int width) {
    char digits[8];
    int count = 0;
    // Collects the digits from the lowest up, then pads and writes them in reverse: 7 at width 2
    // gives 07. The number must not be negative.
    do digits[count++] = static_cast<char>('0' + number % 10);
    while ((number /= 10) > 0);
    for (int pad = width - count; pad > 0; --pad) text += '0';
    while (count > 0) text += digits[--count];
  }

  std::vector<Piece> pieces_;
};

// One style of one locale. Its text is ICU's; a pattern of numbers in ASCII digits is written without ICU, once a few
// dates have shown that both write the same.
class LocaleDateFormat {
 public:
  LocaleDateFormat(DateFormat format, const icu::Locale& locale) {
    // Indexed by the value of DateFormat, so the rows must keep the order of its enumerators.
    constexpr std::pair<Style, Style> kStyles[] = {
        {Style::kShort, Style::kNone}, {Style::kFull, Style::kNone}, {Style::kMedium, Style::kNone},
        {Style::kNone, Style::kShort}, {Style::kNone, Style::kLong},
    };
    auto [dateStyle, timeStyle] = kStyles[static_cast<size_t>(format)];
    icu_ = MakeFormatter(dateStyle, timeStyle, locale);
    if (!icu_ || !WritesASCIIDigits(*icu_)) return;
    icu::UnicodeString pattern;
    numeric_ = NumericPattern::Parse(icu_->toPattern(pattern));
    // 1 January 1970, 9 March 2008, 26 December 2016, 31 December 1999 and 5 July 0987.
    constexpr double kProbes[] = {0, 1'205'020'800, 1'482'710'400, 946'598'400, -30'969'619'200};
    // One probe that differs drops the shortcut for good, and Format then leaves the text to ICU.
    for (double probe : kProbes) {
      if (numeric_ && numeric_->Format(probe) != FormatWithICU(probe)) numeric_.reset();
    }
  }

  bool Usable() const { return icu_ != nullptr; }
  // Null when unusable.
  const icu::SimpleDateFormat* Parser() const { return icu_.get(); }
  bool WritesWithoutICU() const { return numeric_.has_value(); }

  std::string Format(double seconds) const {
    if (numeric_) {
      if (auto text = numeric_->Format(seconds)) return *text;
    }
    return FormatWithICU(seconds);
  }

 private:
  std::string FormatWithICU(double seconds) const {
    constexpr double kFarthest = 1e14;  // some three million years; ICU's calendar ends a little further out
    icu::UnicodeString text;
    // NaN and dates beyond the limit give an empty text.
    if (std::abs(seconds) < kFarthest) icu_->format(std::floor(seconds) * kMillisecondsPerSecond, text);
    return UTF8Of(text);
  }

  Formatter icu_;
  std::optional<NumericPattern> numeric_;
};

const icu::Locale& TheLocale() {
  static Immortal<icu::Locale> locale(EnvironmentLocale());
  return *locale;
}

const LocaleDateFormat& DisplayFormat(DateFormat format) {
  static Immortal<std::array<std::unique_ptr<LocaleDateFormat>, static_cast<size_t>(DateFormat::kCount)>> formats;
  auto& made = (*formats)[static_cast<size_t>(format)];
  if (!made) made = std::make_unique<LocaleDateFormat>(format, TheLocale());
  return *made;
}

}  // namespace

LocalTime LocalTimeAt(int64_t posixTime) {
  tzset();  // localtime_r need not notice that the zone has changed
  std::time_t time = posixTime;
  std::tm fields;
  // If the system cannot break the time down, the offset is 0 and the result is plain UTC. With an
  // offset of 3600, time 0 gives 3600 and 3600.
  int32_t offset = localtime_r(&time, &fields) ? fields.tm_gmtoff : 0;
  return {posixTime + offset, offset};
}

LocalTime LocalTimeNow() {
  using std::chrono::system_clock;
  return LocalTimeAt(system_clock::to_time_t(system_clock::now()));
}

std::optional<std::string> FormatLocalDate(double seconds, DateFormat format) {
  const LocaleDateFormat& writer = DisplayFormat(format);
  if (!writer.Usable()) return std::nullopt;
  return writer.Format(seconds);
}

DatesInLocale FormatDatesInLocale(const char* locale, DateFormat format, std::span<const double> seconds) {
  LocaleDateFormat writer(format, icu::Locale((std::string(locale) + "@calendar=gregorian").c_str()));
  DatesInLocale written{{}, writer.WritesWithoutICU()};
  if (!writer.Usable()) return written;
  for (double each : seconds) written.texts.push_back(writer.Format(each));
  return written;
}

std::optional<double> ParseLocalDate(std::u16string_view text) {
  static Immortal<Formatter> longStyle(MakeFormatter(Style::kLong, Style::kNone, TheLocale()));
  const icu::SimpleDateFormat* parsers[] = {DisplayFormat(DateFormat::kLongDate).Parser(), longStyle->get(),
                                            DisplayFormat(DateFormat::kShortDate).Parser(),
                                            DisplayFormat(DateFormat::kAbbreviatedDate).Parser()};
  icu::UnicodeString input(text.data(), text.size());
  // The first formatter that accepts the input decides, so the order of parsers settles texts that
  // fit several.
  for (const icu::SimpleDateFormat* parser : parsers) {
    if (!parser) continue;
    icu::ParsePosition position;
    UDate parsed = parser->parse(input, position);
    // The whole input must be used up, so a date with other words behind it fails. A failed parse
    // leaves the index at 0, which for empty input would look like success; hence the first test.
    if (!input.isEmpty() && position.getIndex() == input.length()) return parsed / kMillisecondsPerSecond;
  }
  return std::nullopt;
}

}  // namespace duzevu
