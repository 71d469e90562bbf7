// The value of a Date: a reading of a wall clock, not an instant. The offset from GMT travels beside it and matters
// only when it is changed.

#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/text/calendar.h"
#include "text/string.h"

namespace duzevu {

class DateImp {
 public:
  // Compiled code passes these numbers. Sunday is day 1 of the week, and week 1 holds January 1.
  enum DateField : int32_t { kYear, kMonth, kDay, kHour, kMinute, kSecond, kDayOfWeek, kDayOfYear, kWeekOfYear };

  explicit DateImp(double totalSeconds, double gmtOffset = 0) : totalSeconds_(totalSeconds), gmtOffset_(gmtOffset) {}
  // The local time now, in whole seconds.
  static DateImp New();
  static double CurrentTotalSeconds() { return New().GetTotalSeconds(); }

  // Since the start of 1904 on the date's own clock.
  double GetTotalSeconds() const { return totalSeconds_; }
  void SetTotalSeconds(double seconds) { totalSeconds_ = seconds; }

  // In hours. Setting it shows the same instant on the other clock.
  double GetGMTOffset() const { return gmtOffset_; }
  void SetGMTOffset(double hours);

  // A bad selector, and a time that is no number or beyond any year, are reported; they read as 0 and set nothing.
  int32_t GetLongField(DateField field) const;
  // kYear to kSecond at once, each as GetLongField reads it; nothing, and no report, where it would report.
  std::optional<std::array<int32_t, 6>> TryLongFields() const;
  // For kYear to kSecond. A value out of range carries into the larger fields, but a day that a new month or year lacks
  // becomes the month's last.
  void SetLongField(DateField field, int32_t value);
  // Sets `first` and the two fields after it, in that order.
  void SetLongFields(DateField first, const std::array<int32_t, 3>& values);

  // In the user's locale.
  string GetDateString(DateFormat format) const;
  // Moves to the start of the day that the text names; false, and no change, when it names none.
  bool ParseDate(const string& text);

 private:
  double totalSeconds_;
  double gmtOffset_;
};

}  // namespace duzevu
