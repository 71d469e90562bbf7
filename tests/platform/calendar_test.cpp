/*
 * Compares the short dates of the calendar code with ICU's for many locales and some ten thousand
 * years. For each locale both sides format the same list of moments, and the texts must agree one
 * by one. The table also says in which locales the dates are written without ICU, so a silent
 * change from one way to the other fails as well.
 */
#include "platform/text/calendar.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <cfloat>

#include "support/testing.h"

namespace duzevu {
namespace {

// ICU's own short dates, in the proleptic Gregorian calendar at Greenwich, with spaces that a keyboard can type.
std::vector<std::string> ICUShortDates(const std::string& locale, const std::vector<double>& moments) {
  std::string name = locale + "@calendar=gregorian";
  UErrorCode status = U_ZERO_ERROR;
  UDateFormat* format = udat_open(UDAT_NONE, UDAT_SHORT, name.c_str(), u"GMT", -1, nullptr, 0, &status);
  UCalendar* calendar = ucal_open(u"GMT", -1, name.c_str(), UCAL_GREGORIAN, &status);
  // Puts the change from the Julian calendar before any date, so old dates are Gregorian too.
  ucal_setGregorianChange(calendar, -DBL_MAX, &status);
  udat_setCalendar(format, calendar);
  std::vector<std::string> texts;
  for (double seconds : moments) {
    UChar units[256];
    // ICU counts milliseconds. Rounding down before multiplying drops the fraction towards the
    // past: -0.5 becomes -1 and stays in the day before 1970.
    int32_t length = udat_format(format, std::floor(seconds) * 1000, units, std::size(units), nullptr, &status);
    char utf8[1024];
    u_strToUTF8(utf8, sizeof utf8, &length, units, length, &status);
    std::string text(utf8, length);
    // ICU may put U+202F, a narrow no-break space, into a text; in UTF-8 it takes the three bytes
    // replaced here.
    for (size_t at; (at = text.find("\u202F")) != text.npos;) text.replace(at, 3, " ");
    texts.push_back(text);
  }
  // ICU's functions do nothing once the status holds an error, so one check at the end covers all
  // the calls above.
  EXPECT_TRUE(U_SUCCESS(status)) << locale;
  ucal_close(calendar);
  udat_close(format);
  return texts;
}

TEST(Calendar, WritesShortDatesAsICUDoesInEveryLocale) {
  constexpr double kDay = 86400;
  std::vector<double> moments;
  // Every fourth day of 1999 to 2001, then some 4,000 years either side of the era, by strides that visit every
  // month and day in turn, and times of day that are not midnight.
  for (double day = 10'592; day < 11'688; day += 4) moments.push_back(day * kDay + 3600.5);
  // Before 1970 a moment is one second short of midnight, so it belongs to the day before, where
  // rounding the wrong way would show. Later ones fall at 12:00:10.
  for (double day = -1'450'000; day < 2'950'000; day += 997) moments.push_back(day * kDay + (day < 0 ? -1 : 43'210));
  struct {
    const char* locale;
    bool withoutICU;
  } cases[] = {
      {"en_US", true},  {"en_GB", true},  {"en_US_POSIX", true}, {"de_DE", true}, {"fr_FR", true},  {"nl_NL", true},
      {"sv_SE", true},  {"fi_FI", true},  {"hu_HU", true},       {"pl_PL", true}, {"ru_RU", true},  {"bg_BG", true},
      {"ja_JP", true},  {"zh_CN", true},  {"ko_KR", true},       {"he_IL", true}, {"th_TH", true},  {"es_ES", true},
      {"pt_BR", true},  {"tr_TR", true},  {"lt_LT", true},       {"ka_GE", true}, {"ar_EG", false}, {"fa_IR", false},
      {"mr_IN", false}, {"my_MM", false}, {"bn_BD", false},      {"hi_IN", true}, {"ne_NP", false}, {"zz_ZZ", true},
  };
  for (auto [locale, withoutICU] : cases) {
    DatesInLocale written = FormatDatesInLocale(locale, DateFormat::kShortDate, moments);
    EXPECT_EQ(written.writtenWithoutICU, withoutICU) << locale;
    std::vector<std::string> expected = ICUShortDates(locale, moments);
    // The loop below indexes both lists by the moments, so a wrong count must stop the test first.
    ASSERT_EQ(written.texts.size(), moments.size()) << locale;
    for (size_t i = 0; i < moments.size(); ++i) {
      ASSERT_EQ(written.texts[i], expected[i]) << locale << " at " << moments[i];
    }
  }
}

}  // namespace
}  // namespace duzevu
