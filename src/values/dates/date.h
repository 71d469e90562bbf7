// The class Date, and the ways in which the library's own code makes and reads one.

#pragma once

#include <optional>

#include "core/objects/ref.h"
#include "duzevu/dates.h"
#include "values/dates/date_imp.h"

namespace duzevu {

struct DateObject : RuntimeObject {
  std::optional<DateImp> imp;  // there from the initializer to the finalizer
};

ObjectDefinition* DateClass();

// The makers give Nil after raising. A new Date has the offset from GMT now in force.
Ref<DateObject> NewDate();
Ref<DateObject> NewDate(double totalSeconds);
// The day stays today unless year, month and day are all given.
Ref<DateObject> ConstructDate(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);

// To and from SQL date-time text. Nil is reported and gives all zeros; a text of another shape raises.
string KXDateToDBDate(DateObject* date);
Ref<DateObject> dbDateToKXDate(const string& text);

}  // namespace duzevu
