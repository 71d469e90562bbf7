/*
 * Asks ICU for the locale's number signs, and finds the date and time separators by writing a
 * sample moment and cutting out what stands between its first two fields. UserLocale picks the
 * locale from the environment for both.
 */
#include "platform/text/locale_symbols.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/text/icu.h"

namespace duzevu {
namespace {

// The text that read(buffer, capacity, status) writes; empty when it fails.
template <class Read>
std::string ReadText(Read read) {
  return UTF8OfUnits(IcuText(read));
}

// A moment whose fields all differ, so that each can be found in the text.
std::string SampleMoment(UDateFormatStyle timeStyle, UDateFormatStyle dateStyle) {
  constexpr UDate kMoment = 1'003'664'450'000;  // 2001-10-21 11:40:50 UTC
  std::string locale = UserLocale("LC_TIME") + "@calendar=gregorian;numbers=latn";
  return ReadText([&](UChar* buffer, int32_t capacity, UErrorCode* status) {
    DateFormatPointer format(
        IcuLocale().udat_open(timeStyle, dateStyle, locale.c_str(), u"UTC", -1, nullptr, 0, status));
    return IcuLocale().udat_format(format.get(), kMoment, buffer, capacity, nullptr, status);
  });
}

// What stands between the two fields that come first in the text.
std::string Between(std::string_view text, std::vector<std::string_view> fields, const std::string& fallback) {
  // A field that is missing has the position npos and sorts last, so the test of the second field
  // also covers the first.
  std::ranges::sort(fields, {}, [&](std::string_view field) { return text.find(field); });
  size_t end = text.find(fields[1]);
  if (end == text.npos) return fallback;
  size_t start = text.find(fields[0]) + fields[0].size();
  return start < end ? std::string(text.substr(start, end - start)) : fallback;
}

}  // namespace

std::string UserLocale(const char* category) {
  for (const char* variable : {"LC_ALL", category, "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    // Cuts the encoding and modifier: "de_DE.UTF-8" becomes "de_DE".
    std::string name(value, std::strcspn(value, ".@"));
    if (name != "C" && name != "POSIX") return name;
    // C and POSIX end the search, so LC_ALL=C wins over a LANG that names a language.
    break;
  }
  return "en_US_POSIX";
}

NumberSymbols ReadNumberSymbols() {
  UErrorCode status = U_ZERO_ERROR;
  std::string locale = UserLocale("LC_NUMERIC") + "@numbers=latn";  // the digits that we write
  NumberFormatPointer format(IcuLocale().unum_open(UNUM_DECIMAL, nullptr, 0, locale.c_str(), nullptr, &status));
  if (U_FAILURE(status)) return {};
  auto symbol = [&](UNumberFormatSymbol which) {
    return ReadText([&](auto... output) { return IcuLocale().unum_getSymbol(format.get(), which, output...); });
  };
  return {symbol(UNUM_GROUPING_SEPARATOR_SYMBOL), symbol(UNUM_DECIMAL_SEPARATOR_SYMBOL)};
}

DateSymbols ReadDateSymbols() {
  DateSymbols fallback;
  std::string date = SampleMoment(UDAT_NONE, UDAT_SHORT);
  // The short style may write two or four digits of the year. "21.10.01" sorts its fields as 21,
  // 10, 01 and gives "."; "10/21/01" gives "/".
  std::string_view year = date.find("2001") == date.npos ? "01" : "2001";
  return {Between(date, {year, "10", "21"}, fallback.date),
          Between(SampleMoment(UDAT_SHORT, UDAT_NONE), {"11", "40"}, fallback.time)};
}

}  // namespace duzevu
