// Date text: the user's form that ParseDate reads, and the SQL forms that a Date takes.

#include "duzevu/dates.h"
#include "fuzz_support.h"
#include "values/dates/date.h"

namespace duzevu::fuzz {
namespace {

// One byte picks a field from 0 to 5, four more give the amount with the high byte first, and the
// rest is the text.
void Exercise(Input& input) {
  int32_t field = input.Byte() % 6, amount = input.Int32();
  string text = Bytes(input.Rest());
  DateObject* parsed = nullptr;
  if (parseDate(text.get(), &parsed)) {
    Ref<DateObject> date = Adopt(parsed);
    for (intptr_t format = 0; format < 5; ++format) string::Adopt(dateStringGetter(date.get(), format));
  }
  Ref<DateObject> date = NewDate(0);
  // Protected one by one, so that text refused as a date is still tried as a date with a time.
  Protected([&] { dateSQLDateSetter(date.get(), 0, text.get()); });
  Protected([&] { dateSQLDateTimeSetter(date.get(), 0, text.get()); });
  dateFieldSetter(date.get(), field, amount);
  for (intptr_t format = 0; format < 5; ++format) string::Adopt(dateStringGetter(date.get(), format));
  string::Adopt(dateSQLDateTimeGetter(date.get(), 0));
  // Fields 6 to 8 are read but not set, as the choice above stops at 5.
  for (intptr_t day = 6; day < 9; ++day) dateFieldGetter(date.get(), day);
}

void MakeSeeds(Seeds& seeds) {
  Ref<DateObject> date = NewDate(3'300'000'000.5);
  for (intptr_t format : {0, 1, 2}) {
    string text = string::Adopt(dateStringGetter(date.get(), format));
    // Field 2 with the amount 300, which is 012C in hex.
    seeds.Add({std::string_view("\2\0\0\1\x2c", 5), BytesOf(text)});
  }
  string sql = string::Adopt(dateSQLDateTimeGetter(date.get(), 0));
  // Field 5 with the amount -1, from four FF bytes.
  seeds.Add({std::string_view("\5\xff\xff\xff\xff", 5), BytesOf(sql)});
}

}  // namespace

const Target kTarget = {Exercise, MakeSeeds};

}  // namespace duzevu::fuzz
