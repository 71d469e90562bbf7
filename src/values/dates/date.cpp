/*
 * Presents the calendar work of DateImp as the class Date, both to programs and to the library's
 * own code. AutoInitDate puts the DateImp into the object and DateFinalizer takes it out; the
 * accessors in between go through ImpOf, so on Nil they read 0 or null and write nothing. The
 * library's makers start from NewDate, which holds the current time, and then change what they
 * were given.
 */
#include "values/dates/date.h"

#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "core/exceptions/exception_classes.h"
#include "values/dates/sql_text.h"

namespace duzevu {
namespace {

// Null for Nil.
DateImp* ImpOf(DateObject* date) { return date && date->imp ? &*date->imp : nullptr; }

// False after raising.
bool SetFromSQL(DateObject* date, const string& text, bool (*read)(const string&, DateImp*)) {
  // Nil counts as success and raises nothing here. For dbDateToKXDate that is right, since NewDate
  // has already raised when it gives Nil.
  if (!ImpOf(date) || read(text, ImpOf(date))) return true;
  RaiseExceptionClass(UnsupportedFormatExceptionClass());
  return false;
}

}  // namespace

ObjectDefinition* DateClass() {
  return DefineClass<DateObject>("Date", [](auto& table) {
    auto field = [&](const char* name, DateImp::DateField selector) {
      // One getter and one setter serve all these fields; the selector reaches them as their
      // second argument.
      table.Property(name, integerType, LINK(dateFieldGetter), LINK(dateFieldSetter)).Argument(selector);
    };
    auto derivedField = [&](const char* name, DateImp::DateField selector) {
      // These have no setter, and DateImp::SetLongField refuses their selectors too.
      table.Property(name, integerType, LINK(dateFieldGetter)).Argument(selector);
    };
    auto text = [&](const char* name, DateFormat format) {
      table.Property(name, stringType, LINK(dateStringGetter)).Argument(static_cast<intptr_t>(format));
    };
    table.Initializer(LINK(AutoInitDate));
    table.Finalizer(LINK(DateFinalizer));
    field("Year", DateImp::kYear);
    field("Month", DateImp::kMonth);
    field("Day", DateImp::kDay);
    field("Hour", DateImp::kHour);
    field("Minute", DateImp::kMinute);
    field("Second", DateImp::kSecond);
    derivedField("DayOfWeek", DateImp::kDayOfWeek);
    derivedField("DayOfYear", DateImp::kDayOfYear);
    derivedField("WeekOfYear", DateImp::kWeekOfYear);
    text("ShortDate", DateFormat::kShortDate);
    text("LongDate", DateFormat::kLongDate);
    text("AbbreviatedDate", DateFormat::kAbbreviatedDate);
    text("ShortTime", DateFormat::kShortTime);
    text("LongTime", DateFormat::kLongTime);
    table.Property("TotalSeconds", doubleType, LINK(dateTotalSecondsGetter), LINK(dateTotalSecondsSetter));
    table.Property("SQLDate", stringType, LINK(dateSQLDateGetter), LINK(dateSQLDateSetter));
    table.Property("SQLDateTime", stringType, LINK(dateSQLDateTimeGetter), LINK(dateSQLDateTimeSetter));
    table.Property("GMTOffset", doubleType, LINK(dateGMTOffsetGetter), LINK(dateGMTOffsetSetter));
    table.Function("Operator_Compare", integerType, LINK(DateCompare), Param("someDate", DateClass));
  });
}

Ref<DateObject> NewDate() { return NewInstance<DateObject>(DateClass()); }

Ref<DateObject> NewDate(double totalSeconds) {
  auto date = NewDate();
  // The setter does nothing on Nil, so a failed NewDate needs no test here.
  dateTotalSecondsSetter(date.get(), 0, totalSeconds);
  return date;
}

Ref<DateObject> ConstructDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
  auto date = NewDate();
  if (!Verify(date != nullptr, "rv")) return nullptr;
  // One zero among the three leaves the whole day alone: (0, 0, 0, 9, 30, 0) means today at 9:30.
  if (year != 0 && month != 0 && day != 0) date->imp->SetLongFields(DateImp::kYear, {year, month, day});
  // The time is set even when it is all zeros, which means midnight.
  date->imp->SetLongFields(DateImp::kHour, {hour, minute, second});
  return date;
}

string KXDateToDBDate(DateObject* date) {
  return Verify(ImpOf(date), "date") ? SQLDateTimeOf(*date->imp) : string("0000-00-00 00:00:00");
}

Ref<DateObject> dbDateToKXDate(const string& text) {
  auto date = NewDate();
  // After a failed read the new Date is dropped, and the caller gets Nil along with the exception.
  return SetFromSQL(date.get(), text, ReadSQLDateTime) ? date : nullptr;
}

}  // namespace duzevu

using namespace duzevu;

void AutoInitDate(DateObject* self) {
  // A second call keeps the time that the Date already holds.
  if (self && !self->imp) self->imp = DateImp::New();
}

void DateFinalizer(DateObject* self) {
  if (self) self->imp.reset();
}

int32_t dateFieldGetter(DateObject* self, intptr_t field) {
  return ImpOf(self) ? self->imp->GetLongField(static_cast<DateImp::DateField>(field)) : 0;
}

void dateFieldSetter(DateObject* self, intptr_t field, int32_t value) {
  if (ImpOf(self)) self->imp->SetLongField(static_cast<DateImp::DateField>(field), value);
}

stringStorage* dateStringGetter(DateObject* self, intptr_t format) {
  return ImpOf(self) ? self->imp->GetDateString(static_cast<DateFormat>(format)).ExtractStringStorage() : nullptr;
}

// The 0 for Nil is also a real time, the start of January 1, 1904.
double dateTotalSecondsGetter(DateObject* self, intptr_t) { return ImpOf(self) ? self->imp->GetTotalSeconds() : 0; }

void dateTotalSecondsSetter(DateObject* self, intptr_t, double seconds) {
  if (ImpOf(self)) self->imp->SetTotalSeconds(seconds);
}

double dateGMTOffsetGetter(DateObject* self, intptr_t) { return ImpOf(self) ? self->imp->GetGMTOffset() : 0; }

void dateGMTOffsetSetter(DateObject* self, intptr_t, double hours) {
  // This moves the total seconds as well, and with them the fields that the program reads.
  if (ImpOf(self)) self->imp->SetGMTOffset(hours);
}

stringStorage* dateSQLDateGetter(DateObject* self, intptr_t) {
  return ImpOf(self) ? SQLDateOf(*self->imp).ExtractStringStorage() : nullptr;
}

// Text that cannot be read raises UnsupportedFormatException, but on Nil the text is not even
// looked at.
void dateSQLDateSetter(DateObject* self, intptr_t, stringStorage* text) { SetFromSQL(self, text, ReadSQLDate); }

stringStorage* dateSQLDateTimeGetter(DateObject* self, intptr_t) {
  return ImpOf(self) ? SQLDateTimeOf(*self->imp).ExtractStringStorage() : nullptr;
}

void dateSQLDateTimeSetter(DateObject* self, intptr_t, stringStorage* text) { SetFromSQL(self, text, ReadSQLDateTime); }

int32_t DateCompare(DateObject* a, DateObject* b) {
  // Nil sorts before any Date, and two Nils are equal.
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  // Total seconds count local time, so the offsets play no part: two Dates for the same instant
  // with different GMT offsets compare as different.
  double first = dateTotalSecondsGetter(a, 0), second = dateTotalSecondsGetter(b, 0);
  // Comparing instead of subtracting keeps differences below a second, which the conversion to an
  // integer would cut to 0.
  return (first > second) - (first < second);
}

uint8_t parseDate(stringStorage* text, DateObject** value) {
  auto date = NewDate();
  // On failure the program's variable keeps its old Date. Text that does not parse is answered
  // with false, not with an exception as in the SQL setters.
  if (!date || !date->imp->ParseDate(text)) return false;
  // The program's ByRef variable holds a counted reference: it takes the new Date and lets the old one go.
  RuntimeUnlockObject(std::exchange(*value, date.Detach()));
  return true;
}
