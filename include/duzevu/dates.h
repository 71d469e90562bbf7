// The class Date. With Nil for `self`, a getter gives 0 or the empty string and a setter does nothing.

#ifndef DUZEVU_DATES_H
#define DUZEVU_DATES_H

#include "duzevu/api.h"

DUZEVU_OPAQUE(DateObject);

// A new Date holds the local time, in whole seconds, and the offset from GMT now in force.
DUZEVU_API void AutoInitDate(DateObject* self);
// Frees the value.
DUZEVU_API void DateFinalizer(DateObject* self);

// Fields 0 to 5 are Year to Second, and take any value by carrying it into the larger fields. Fields 6 to 8 are
// DayOfWeek, DayOfYear and WeekOfYear, which can only be read.
DUZEVU_API int32_t dateFieldGetter(DateObject* self, intptr_t field);
DUZEVU_API void dateFieldSetter(DateObject* self, intptr_t field, int32_t value);

// Formats 0 to 4 are ShortDate, LongDate, AbbreviatedDate, ShortTime and LongTime, in the user's locale.
DUZEVU_API stringStorage* dateStringGetter(DateObject* self, intptr_t format);

// Seconds since the start of 1904 on the date's own clock.
DUZEVU_API double dateTotalSecondsGetter(DateObject* self, intptr_t argument);
DUZEVU_API void dateTotalSecondsSetter(DateObject* self, intptr_t argument, double seconds);

// In hours. Setting it keeps the instant and so moves the clock.
DUZEVU_API double dateGMTOffsetGetter(DateObject* self, intptr_t argument);
DUZEVU_API void dateGMTOffsetSetter(DateObject* self, intptr_t argument, double hours);

// "2008-03-09" and "2008-03-09 07:05:00". A text of another shape raises UnsupportedFormatException. Setting the date
// keeps the time of day; setting a date-time that has no time gives midnight.
DUZEVU_API stringStorage* dateSQLDateGetter(DateObject* self, intptr_t argument);
DUZEVU_API void dateSQLDateSetter(DateObject* self, intptr_t argument, stringStorage* text);
DUZEVU_API stringStorage* dateSQLDateTimeGetter(DateObject* self, intptr_t argument);
DUZEVU_API void dateSQLDateTimeSetter(DateObject* self, intptr_t argument, stringStorage* text);

// -1, 0 or 1 by what the two clocks read, whatever their offsets. Nil comes first.
DUZEVU_API int32_t DateCompare(DateObject* a, DateObject* b);

// Replaces `*value` by a new Date at the start of the day that the text names in the user's locale; else False.
DUZEVU_API uint8_t parseDate(stringStorage* text, DateObject** value);

#endif
