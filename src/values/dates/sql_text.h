// Dates as SQL writes them: "2008-03-09" and "2008-03-09 07:05:00".

#pragma once

#include "values/dates/date_imp.h"

namespace duzevu {

// The dash only ever separates, so a year before 0 loses its sign.
string SQLDateOf(const DateImp& date);
string SQLDateTimeOf(const DateImp& date);

// False, and no change, when the text has another shape. A field without digits reads as 0.
bool ReadSQLDate(const string& text, DateImp* date);
bool ReadSQLDateTime(const string& text, DateImp* date);

}  // namespace duzevu
