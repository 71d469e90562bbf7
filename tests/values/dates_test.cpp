#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/text/text_encoding.h"
#include "support/testing.h"
#include "values/dates/date.h"

namespace duzevu {
namespace {

std::string SQL(const Ref<DateObject>& date) { return TakeText(dateSQLDateTimeGetter(date.get(), 0)); }

TEST(Date, AgreesWithTheCLibraryFrom1600To2400) {
  std::tm start = {.tm_mday = 1, .tm_year = 1600 - 1900}, end = {.tm_mday = 1, .tm_year = 2401 - 1900};
  for (std::time_t time = timegm(&start), last = timegm(&end); time < last; time += 86400 - 7) {
    std::tm tm;
    gmtime_r(&time, &tm);
    int sundaysSinceNewYear = (tm.tm_yday + 6 - tm.tm_wday) / 7;
    int expected[] = {tm.tm_year + 1900, tm.tm_mon + 1,  tm.tm_mday,
                      tm.tm_hour,        tm.tm_min,      tm.tm_sec,
                      tm.tm_wday + 1,    tm.tm_yday + 1, sundaysSinceNewYear + 1};
    DateImp date(time + kSecondsFrom1904To1970), composed(0);
    for (int field = DateImp::kYear; field <= DateImp::kWeekOfYear; ++field) {
      ASSERT_EQ(date.GetLongField(DateImp::DateField(field)), expected[field]) << time << " field " << field;
      if (field <= DateImp::kSecond) composed.SetLongField(DateImp::DateField(field), expected[field]);
    }
    ASSERT_EQ(composed.GetTotalSeconds(), date.GetTotalSeconds());
  }
}

TEST(Date, CarriesAnyFieldValue) {
  struct {
    DateImp::DateField field;
    int32_t value;
    const char* result;
  } cases[] = {
      {DateImp::kMonth, 13, "2009-01-31 10:20:30"}, {DateImp::kMonth, 2, "2008-02-29 10:20:30"},
      {DateImp::kMonth, -1, "2007-11-30 10:20:30"}, {DateImp::kDay, 0, "2007-12-31 10:20:30"},
      {DateImp::kHour, -1, "2008-01-30 23:20:30"},  {DateImp::kSecond, INT32_MAX, "2076-02-18 13:34:07"},
      {DateImp::kYear, 5, "0005-01-31 10:20:30"},   {DateImp::kYear, 12345, "12345-01-31 10:20:30"},
  };
  for (auto [field, value, result] : cases) {
    auto date = NewDate(ConstructDate(2008, 1, 31, 10, 20, 30)->imp->GetTotalSeconds() + 0.25);
    dateFieldSetter(date.get(), field, value);
    EXPECT_EQ(SQL(date), result);
    double seconds = dateTotalSecondsGetter(date.get(), 0);
    EXPECT_EQ(seconds - std::floor(seconds), 0.25);
  }
  for (int32_t year : {INT32_MIN, -1, INT32_MAX}) {
    EXPECT_EQ(dateFieldGetter(ConstructDate(year, 6, 15, 0, 0, 0).get(), DateImp::kYear), year);
  }
}

TEST(Date, ReportsWhatItCannotDecompose) {
  ReportCatcher reports;
  auto date = NewDate(0);
  dateFieldSetter(date.get(), DateImp::kDayOfWeek, 3);
  EXPECT_EQ(SQL(date), "1904-01-01 00:00:00");
  EXPECT_EQ(dateFieldGetter(date.get(), 9), 0);
  EXPECT_EQ(TakeText(dateStringGetter(date.get(), 5)), "");
  EXPECT_EQ(dateFieldGetter(NewDate(std::nan("")).get(), DateImp::kYear), 0);
  // Some two thousand million years out, where the year is no longer an Integer.
  for (double seconds : {0x1p56, -0x1p56}) EXPECT_EQ(dateFieldGetter(NewDate(seconds).get(), DateImp::kYear), 0);
  EXPECT_EQ(UTF8Of(KXDateToDBDate(nullptr)), "0000-00-00 00:00:00");
  EXPECT_EQ(reports.Take().size(), 7u);
  EXPECT_EQ(TakeText(dateStringGetter(NewDate(1e300).get(), 0)), "");
}

TEST(Date, ReadsSQLText) {
  constexpr TextEncoding kEBCDIC = 3074, kISO2022JP = 2080, kUTF7 = CreateTextEncoding(kEncodingUTF16, 0, 1);
  ObjectLeakCheck leaks;
  const char* kRefused = "1999-12-31 01:02:03";
  struct {
    void (*set)(DateObject*, intptr_t, stringStorage*);
    string text;
    const char* result;
  } cases[] = {
      {dateSQLDateSetter, "2008-1-5", "2008-01-05 01:02:03"},
      {dateSQLDateSetter, "2008-02-1510:20:30", "2008-02-15 01:02:03"},
      {dateSQLDateSetter, "2008-x-15", "2007-12-15 01:02:03"},
      {dateSQLDateSetter, "2008/01/05", kRefused},
      {dateSQLDateSetter, "", kRefused},
      {dateSQLDateTimeSetter, Text("2008-01-15 10:20:30.5 CET", kEncodingUTF16), "2008-01-15 10:20:30"},
      {dateSQLDateTimeSetter, "2008-01-100", "2008-04-09 00:00:00"},
      {dateSQLDateTimeSetter, "2008-01-15  10:20:30", "2008-01-15 00:00:00"},
      {dateSQLDateTimeSetter, "2008-01-15 10:20", kRefused},
      // The separators are characters, not bytes: EBCDIC writes a dash as 0x60, UTF-7 may write it in base 64, and the
      // dashes inside a two-byte run of ISO-2022-JP are halves of Japanese characters.
      {dateSQLDateTimeSetter, Text("2008-01-15 10:20:30", kEBCDIC), "2008-01-15 10:20:30"},
      {dateSQLDateSetter, string("+ADIAMAAwADgALQAwADEALQAxADU-", kUTF7), "2008-01-15 01:02:03"},
      {dateSQLDateSetter, string("\x1b$B2008-01-15\x1b(B", kISO2022JP), kRefused},
  };
  for (auto& test : cases) {
    auto date = dbDateToKXDate(kRefused);
    EXPECT_EQ(Raised([&] { test.set(date.get(), 0, test.text.get()); }),
              test.result == kRefused ? "UnsupportedFormatException" : "");
    EXPECT_EQ(SQL(date), test.result);
  }
  EXPECT_EQ(Raised([] { dbDateToKXDate("soon"); }), "UnsupportedFormatException");
  EXPECT_EQ(KXDateToDBDate(NewDate(0).get()).Encoding(), kEncodingASCII);
}

TEST(Date, StartsOnTheLocalClock) {
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", true);
  constexpr int64_t kSummerStarts = 1711846800;  // 2024-03-31 01:00 GMT
  EXPECT_EQ(LocalTimeAt(kSummerStarts - 1).gmtOffset, 3600);
  EXPECT_EQ(LocalTimeAt(kSummerStarts).gmtOffset, 7200);
  EXPECT_EQ(SQL(NewDate(LocalTimeAt(kSummerStarts).seconds + kSecondsFrom1904To1970)), "2024-03-31 03:00:00");

  setenv("TZ", "IST-5:30", true);
  auto now = NewDate();
  EXPECT_EQ(dateGMTOffsetGetter(now.get(), 0), 5.5);
  dateGMTOffsetSetter(now.get(), 0, 0);
  EXPECT_NEAR(dateTotalSecondsGetter(now.get(), 0) - kSecondsFrom1904To1970, std::time(nullptr), 60);
}

TEST(Date, ComparesByWallClock) {
  auto here = NewDate(1000), east = NewDate(1000);
  EXPECT_EQ(DateCompare(here.get(), east.get()), 0);
  dateGMTOffsetSetter(east.get(), 0, dateGMTOffsetGetter(here.get(), 0) + 2);
  EXPECT_EQ(dateTotalSecondsGetter(east.get(), 0), 8200);
  EXPECT_EQ(DateCompare(here.get(), east.get()), -1);
  EXPECT_EQ(DateCompare(here.get(), nullptr), 1);
  EXPECT_EQ(DateCompare(nullptr, here.get()), -1);
}

// The locale is read once, so each needs a test, and so a process, of its own.
void CheckDisplayAndParsing(const char* locale, const std::vector<std::string>& texts) {
  ObjectLeakCheck leaks;
  setenv("LC_ALL", locale, true);
  auto date = dbDateToKXDate("2008-03-09 19:05:00");
  for (int format = 0; format < 5; ++format) EXPECT_EQ(TakeText(dateStringGetter(date.get(), format)), texts[format]);

  DateObject* parsed = nullptr;
  for (int format = 0; format < 3; ++format) {
    ASSERT_TRUE(parseDate(Text(texts[format]).get(), &parsed)) << texts[format];
    EXPECT_EQ(SQL(Ref(parsed)), "2008-03-09 00:00:00");
  }
  auto early = dbDateToKXDate("1500-03-01");  // the calendar is Gregorian before its time, too
  EXPECT_TRUE(parseDate(early->imp->GetDateString(DateFormat::kLongDate).get(), &parsed));
  EXPECT_THAT(UTF8Of(early->imp->GetDateString(DateFormat::kLongDate)), testing::Not(HasSubstr("2")));
  for (std::string text : {""s, "soon"s, texts[0] + " or so", "2/30/2008"s, "30.02.2008"s}) {
    EXPECT_FALSE(parseDate(Text(text).get(), &parsed)) << text;
  }
  EXPECT_EQ(SQL(Adopt(parsed)), "1500-03-01 00:00:00");
}

TEST(Date, DisplaysAndParsesInEnglish) {
  CheckDisplayAndParsing("en_US.UTF-8", {"3/9/08", "Sunday, March 9, 2008", "Mar 9, 2008", "7:05 PM", "7:05:00 PM"});
}

TEST(Date, DisplaysAndParsesInGerman) {
  CheckDisplayAndParsing("de_DE@euro", {"09.03.08", "Sonntag, 9. März 2008", "09.03.2008", "19:05", "19:05:00"});
}

}  // namespace
}  // namespace duzevu
