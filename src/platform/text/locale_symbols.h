// The signs with which the user's locale, as the environment names it, writes numbers, dates and times. All are UTF-8.

#pragma once

#include <string>

namespace duzevu {

struct NumberSymbols {
  std::string thousands = ",";
  std::string decimal = ".";
};

struct DateSymbols {
  std::string date = "/";
  std::string time = ":";
};

// ICU's name for the locale of a category such as "LC_TIME".
std::string UserLocale(const char* category);

// Both are slow: keep the answer.
NumberSymbols ReadNumberSymbols();
DateSymbols ReadDateSymbols();

}  // namespace duzevu
