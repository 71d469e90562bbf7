/*
 * Converts dates to and from SQL text. Writing reads the fields off the date and pads them with
 * zeros; reading cuts the text into views at its separators and checks the shape before it sets a
 * field. Those views point into a local UTF-8 copy, which has to outlive them.
 */
#include "values/dates/sql_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "text/number_parsing.h"

namespace duzevu {
namespace {

using Triple = std::array<std::string_view, 3>;

// Takes the text up to the separator, and the separator, off the front of `rest`.
std::string_view TakeField(std::string_view& rest, char separator) {
  std::string_view field = rest.substr(0, rest.find(separator));
  // The last field has no separator after it, so the length is capped and `rest` ends up empty.
  rest.remove_prefix(std::min(field.size() + 1, rest.size()));
  return field;
}

std::optional<Triple> SplitInThree(std::string_view text, char separator) {
  if (std::ranges::count(text, separator) != 2) return std::nullopt;
  // A braced list is evaluated left to right, so each call takes the next field and `text` is what
  // remains.
  return Triple{TakeField(text, separator), TakeField(text, separator), text};
}

void SetFields(DateImp* date, DateImp::DateField first, const Triple& fields) {
  date->SetLongFields(first, {uatol(fields[0]), uatol(fields[1]), uatol(fields[2])});
}

string Write(const DateImp& date, DateImp::DateField first, int firstWidth, char separator) {
  auto field = [&](int step) { return std::abs(int64_t{date.GetLongField(DateImp::DateField(first + step))}); };
  char text[64];
  std::snprintf(text, sizeof text, "%0*ld%c%02ld%c%02ld", firstWidth, field(0), separator, field(1), separator,
                field(2));
  return text;
}

// The magnitude, with zeros in front to the width.
char* WriteNumber(char* to, int64_t number, int width) {
  char digits[24];
  int count = 0;
  // Negating as unsigned is defined even for the lowest value, and `count == 0` lets 0 yield one
  // digit.
  for (uint64_t rest = number < 0 ? 0 - static_cast<uint64_t>(number) : number; count == 0 || rest; rest /= 10) {
    digits[count++] = static_cast<char>('0' + rest % 10);
  }
  for (int pad = width - count; pad > 0; --pad) *to++ = '0';
  while (count > 0) *to++ = digits[--count];
  return to;
}

}  // namespace

string SQLDateOf(const DateImp& date) { return Write(date, DateImp::kYear, 4, '-'); }

string SQLDateTimeOf(const DateImp& date) {
  auto fields = date.TryLongFields();
  // Going through GetLongField makes the report that TryLongFields withheld, and the fields come
  // out as zeros.
  if (!fields) return SQLDateOf(date) + ' ' + Write(date, DateImp::kHour, 2, ':');
  char text[64], *end = text;
  for (int field = DateImp::kYear; field <= DateImp::kSecond; ++field) {
    // Indexed by the field that follows: 1 and 2 give a dash, 3 the space, 4 and 5 a colon.
    if (field > DateImp::kYear) *end++ = " -- ::"[field];
    end = WriteNumber(end, (*fields)[field], field == DateImp::kYear ? 4 : 2);
  }
  *end = 0;
  return text;
}

bool ReadSQLDate(const string& text, DateImp* date) {
  string utf8 = text.GetUTF8String();
  auto day = SplitInThree(utf8.Bytes(), '-');
  if (!day) return false;
  day->back() = day->back().substr(0, 2);  // a time may follow
  SetFields(date, DateImp::kYear, *day);
  return true;
}

bool ReadSQLDateTime(const string& text, DateImp* date) {
  string utf8 = text.GetUTF8String();
  std::string_view rest = utf8.Bytes();
  auto day = SplitInThree(TakeField(rest, ' '), '-');
  std::string_view timeText = TakeField(rest, ' ');
  // Without a time the three fields are empty and read as 0, which is midnight.
  auto time = timeText.empty() ? Triple() : SplitInThree(timeText, ':');
  if (!day || !time) return false;
  SetFields(date, DateImp::kYear, *day);
  // After the day, because an hour of 25 carries into it.
  SetFields(date, DateImp::kHour, *time);
  return true;
}

}  // namespace duzevu
