/*
 * Turns wall-clock seconds into date and time text, and date text back into seconds, through ICU
 * formatters set to GMT. LocaleDateFormat pairs such a formatter with an optional NumericPattern
 * made from the same pattern; its Format tries the second first and falls back to ICU.
 * DisplayFormat keeps the formats of the user's locale, which FormatLocalDate and ParseLocalDate
 * share, while FormatDatesInLocale builds one for its own call.
 */
#include "platform/text/calendar.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

#include "base/immortal.h"
#include "platform/text/icu.h"
#include "platform/text/locale_symbols.h"

namespace duzevu {
namespace {

using Formatter = DateFormatPointer;

constexpr double kMillisecondsPerSecond = 1000;

// The keyword keeps Gregorian years in a locale with another calendar, such as th_TH, whose years
// would otherwise be Buddhist.
std::string EnvironmentLocale() { return UserLocale("LC_TIME") + "@calendar=gregorian"; }

// Searches from the start after each removal, so that "(())" goes as a whole. An empty part would
// be found forever, so callers must not pass one.
void RemoveAll(std::u16string& text, std::u16string_view part) {
  for (size_t at; (at = text.find(part)) != text.npos;) text.erase(at, part.size());
}

bool IsSpace(char16_t unit) { return unit == u' ' || IcuCommon().u_isWhitespace(unit); }

// Without the time zone, and with spaces that a keyboard can type.
std::u16string PlainPattern(std::u16string_view pattern) {
  std::u16string plain;
  bool quoted = false;
  for (char16_t letter : pattern) {
    if (letter == u'\'') quoted = !quoted;
    if (quoted || (letter != u'z' && letter != u'Z')) plain += letter == u'\u202F' ? u' ' : letter;
  }
  // Brackets that held only the zone are empty by now: "HH:mm:ss (z)" has become "HH:mm:ss ()" and
  // ends, once trimmed, as "HH:mm:ss".
  RemoveAll(plain, u"()");
  RemoveAll(plain, u"[]");
  while (!plain.empty() && IsSpace(plain.back())) plain.pop_back();
  size_t first = 0;
  while (first < plain.size() && IsSpace(plain[first])) ++first;
  return plain.substr(first);
}

std::u16string PatternOf(const UDateFormat* format) {
  return IcuText([&](UChar* buffer, int32_t capacity, UErrorCode* status) {
    return IcuLocale().udat_toPattern(format, false, buffer, capacity, status);
  });
}

// Null when it cannot be made.
Formatter MakeFormatter(UDateFormatStyle dateStyle, UDateFormatStyle timeStyle, const std::string& locale) {
  const IcuLocaleFunctions& icu = IcuLocale();
  UErrorCode status = U_ZERO_ERROR;
  // udat_open takes the time style first. The zone is GMT because the seconds already include the
  // local offset, which a real zone would add again.
  Formatter formatter(icu.udat_open(timeStyle, dateStyle, locale.c_str(), u"GMT", -1, nullptr, 0, &status));
  std::unique_ptr<UCalendar, void (*)(UCalendar*)> calendar(
      icu.ucal_open(u"GMT", -1, locale.c_str(), UCAL_GREGORIAN, &status), icu.ucal_close);
  if (U_FAILURE(status)) return nullptr;
  // Puts the change from the Julian calendar as early as a UDate can go, so that old dates are
  // counted as NumericPattern counts them.
  icu.ucal_setGregorianChange(calendar.get(), std::numeric_limits<UDate>::lowest(), &status);
  std::u16string pattern = PatternOf(formatter.get());
  if (U_FAILURE(status) || pattern.empty()) return nullptr;

  std::u16string plain = PlainPattern(pattern);
  icu.udat_applyPattern(formatter.get(), false, plain.data(), static_cast<int32_t>(plain.size()));
  icu.udat_setCalendar(formatter.get(), calendar.get());
  // Leniency belongs to the format's calendar, so this must follow udat_setCalendar. Strict
  // parsing refuses a day such as 31 February.
  icu.udat_setLenient(formatter.get(), false);
  return formatter;
}

bool WritesASCIIDigits(const UDateFormat* formatter) {
  const UNumberFormat* numbers = IcuLocale().udat_getNumberFormat(formatter);
  std::u16string zero = IcuText([&](UChar* buffer, int32_t capacity, UErrorCode* status) {
    return IcuLocale().unum_getSymbol(numbers, UNUM_ZERO_DIGIT_SYMBOL, buffer, capacity, status);
  });
  return zero == u"0";
}

// A pattern of numeric year, month and day fields and literal text, which is written from the date's own fields.
class NumericPattern {
 public:
  // Nothing when the pattern holds any other field, or a month or day wider than two digits.
  static std::optional<NumericPattern> Parse(std::u16string_view pattern) {
    NumericPattern parsed;
    std::u16string literal;
    auto endLiteral = [&] {
      if (!literal.empty()) parsed.pieces_.push_back({0, 0, UTF8OfUnits(literal)});
      literal.clear();
    };
    for (size_t i = 0, length = pattern.size(); i < length;) {
      char16_t letter = pattern[i];
      if (letter == u'\'') {
        if (i + 1 < length && pattern[i + 1] == u'\'') {
          literal += letter;
          i += 2;
          continue;
        }
        // Quoted text, in which two quotes stand for one.
        for (++i;; i += 2) {
          // In "'o''clock'" the first turn takes "o" and, as a second quote follows, adds one
          // quote and steps over both; the next turn takes "clock" and ends. A quote that never
          // closes fails the whole pattern.
          size_t close = pattern.find(u'\'', i);
          if (close == pattern.npos) return std::nullopt;
          literal += pattern.substr(i, close - i);
          i = close;
          if (i + 1 >= length || pattern[i + 1] != u'\'') break;
          literal += u'\'';
        }
        ++i;
        continue;
      }
      if (!(letter >= u'a' && letter <= u'z') && !(letter >= u'A' && letter <= u'Z')) {
        literal += letter;
        ++i;
        continue;
      }
      int width = 1;
      while (i + width < length && pattern[i + width] == letter) ++width;
      char field = letter == u'L' ? 'M' : static_cast<char>(letter);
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
    // Put this way round, the test also turns away NaN, which the cast to an integer could not
    // hold.
    if (!(std::abs(seconds) < kBeyond10000)) return std::nullopt;
    using namespace std::chrono;
    // Rounds down, not towards zero: one second before 1970 is day -1, 31 December 1969, where
    // truncation would give 1 January 1970.
    year_month_day date{sys_days{days{static_cast<int64_t>(std::floor(seconds / kSecondsPerDay))}}};
    int year = static_cast<int>(date.year());
    if (year < 1 || year > 9999) return std::nullopt;
    std::string text;
    for (const Piece& piece : pieces_) {
      switch (piece.field) {
        case 0: text += piece.literal; break;
        // Two letters cut the year to two digits, 2008 to "08". Any other width is only a minimum,
        // so "y" and "yyyy" both give "2008".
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
    // Digits are gathered lowest first and copied back in reverse. The number must not be
    // negative; a year of at most four digits fits with room to spare.
    char digits[8];
    int count = 0;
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
  LocaleDateFormat(DateFormat format, const std::string& locale) {
    // Indexed by DateFormat, so the order must match it; each pair is the date style, then the
    // time style.
    constexpr std::pair<UDateFormatStyle, UDateFormatStyle> kStyles[] = {
        {UDAT_SHORT, UDAT_NONE}, {UDAT_FULL, UDAT_NONE}, {UDAT_MEDIUM, UDAT_NONE},
        {UDAT_NONE, UDAT_SHORT}, {UDAT_NONE, UDAT_LONG},
    };
    auto [dateStyle, timeStyle] = kStyles[static_cast<size_t>(format)];
    icu_ = MakeFormatter(dateStyle, timeStyle, locale);
    if (!icu_ || !WritesASCIIDigits(icu_.get())) return;
    numeric_ = NumericPattern::Parse(PatternOf(icu_.get()));
    // 1 January 1970, 9 March 2008, 26 December 2016, 31 December 1999 and 5 July 0987.
    constexpr double kProbes[] = {0, 1'205'020'800, 1'482'710'400, 946'598'400, -30'969'619'200};
    for (double probe : kProbes) {
      // One difference drops numeric_ for good, and the remaining probes are then skipped. The
      // probes try days and months of one and two digits and a year below 1000, where padding
      // could differ.
      if (numeric_ && numeric_->Format(probe) != FormatWithICU(probe)) numeric_.reset();
    }
  }

  bool Usable() const { return icu_ != nullptr; }
  // Null when unusable.
  const UDateFormat* Parser() const { return icu_.get(); }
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
    if (!(std::abs(seconds) < kFarthest)) return {};
    return UTF8OfUnits(IcuText([&](UChar* buffer, int32_t capacity, UErrorCode* status) {
      // ICU counts in milliseconds. A fraction of a second is rounded down first, so -0.5 is
      // written as the last second of 1969.
      return IcuLocale().udat_format(icu_.get(), std::floor(seconds) * kMillisecondsPerSecond, buffer, capacity,
                                     nullptr, status);
    }));
  }

  Formatter icu_;
  std::optional<NumericPattern> numeric_;
};

const std::string& TheLocale() {
  static Immortal<std::string> locale(EnvironmentLocale());
  return *locale;
}

const LocaleDateFormat& DisplayFormat(DateFormat format) {
  static Immortal<std::array<std::unique_ptr<LocaleDateFormat>, static_cast<size_t>(DateFormat::kCount)>> formats;
  auto& made = (*formats)[static_cast<size_t>(format)];
  // An unusable format is kept too, so missing locale data are looked for once per style. Entries
  // are not replaced, so the returned reference stays good.
  if (!made) made = std::make_unique<LocaleDateFormat>(format, TheLocale());
  return *made;
}

}  // namespace

LocalTime LocalTimeAt(int64_t posixTime) {
  tzset();  // localtime_r need not notice that the zone has changed
  std::time_t time = posixTime;
  std::tm fields;
  // If localtime_r fails, the time passes as GMT. One hour to the east, a POSIX time of 0 gives
  // 3600 for both fields.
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
  LocaleDateFormat writer(format, std::string(locale) + "@calendar=gregorian");
  DatesInLocale written{{}, writer.WritesWithoutICU()};
  if (!writer.Usable()) return written;
  for (double each : seconds) written.texts.push_back(writer.Format(each));
  return written;
}

std::optional<double> ParseLocalDate(std::u16string_view text) {
  // DateFormat's kLongDate is ICU's full style, so ICU's own long style needs a formatter here.
  static Immortal<Formatter> longStyle(MakeFormatter(UDAT_LONG, UDAT_NONE, TheLocale()));
  const UDateFormat* parsers[] = {DisplayFormat(DateFormat::kLongDate).Parser(), longStyle->get(),
                                  DisplayFormat(DateFormat::kShortDate).Parser(),
                                  DisplayFormat(DateFormat::kAbbreviatedDate).Parser()};
  auto length = static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
  for (const UDateFormat* parser : parsers) {
    if (!parser || text.empty()) continue;
    int32_t position = 0;
    UErrorCode status = U_ZERO_ERROR;
    UDate parsed = IcuLocale().udat_parse(parser, text.data(), length, &position, &status);
    // A style may match only the start of the text, so the position must reach the end; otherwise
    // the next style has its turn.
    if (U_SUCCESS(status) && position == static_cast<int32_t>(text.size())) return parsed / kMillisecondsPerSecond;
  }
  return std::nullopt;
}

}  // namespace duzevu
