#include "text/number_parsing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "duzevu/number_text.h"
#include "text/byte_compare.h"
#include "text/characters.h"
#include "text/fields.h"
#include "text/number_format.h"
#include "text/radix.h"

namespace duzevu {
namespace {

constexpr std::string_view kDigits = "0123456789", kBlanks = " \t\n\r";

// Takes the first byte off the text when it is one of the set.
bool TakeOne(std::string_view& text, std::string_view set) {
  if (text.empty() || std::ranges::find(set, text[0]) == set.end()) return false;
  text.remove_prefix(1);
  return true;
}

// Takes such bytes off for as long as there are any, and returns them.
std::string_view TakeAll(std::string_view& text, std::string_view set) {
  const char* start = text.data();
  while (TakeOne(text, set)) {
  }
  return {start, text.data()};
}

// Takes off an optional sign, and returns whether it is a minus.
bool TakeSign(std::string_view& text) { return !TakeOne(text, "+") && TakeOne(text, "-"); }

// The digits up to the first byte that is none.
int64_t ReadInteger(std::string_view digits, uint32_t radix, bool negative) {
  uint64_t value = 0;
  for (size_t i = 0; i < digits.size() && DigitValue(digits[i]) < radix; ++i) {
    value = value * radix + DigitValue(digits[i]);
  }
  return negative ? -value : value;
}

// The radix that the letter after an ampersand stands for, or 0.
uint32_t RadixOf(char letter) {
  switch (ASCIIToLower(letter)) {
    case 'h': return 16;
    case 'o': return 8;
    case 'b': return 2;
    default: return 0;
  }
}

// Whether a number that no Double can hold is too large, and not too small.
bool IsHuge(std::string_view number) {
  std::string_view mantissa = number.substr(0, number.find_first_of("eE"));
  double exponent = mantissa.size() < number.size() ? uatod(number.substr(mantissa.size() + 1)) : 0;
  double point = std::min(mantissa.find('.'), mantissa.size());
  return point - mantissa.find_first_not_of("0.") + exponent > 0;
}

bool IsWellFormed(std::string_view text) {
  TakeAll(text, kBlanks);
  if (text.empty() || text == ".") return false;
  bool hasSign = TakeOne(text, "+-");
  if (hasSign ? text.empty() : text[0] == ',') return false;
  bool hasDigit = TakeAll(text, "0123456789,").find_first_of(kDigits) != text.npos;
  bool hasPoint = TakeOne(text, ".");
  TakeAll(text, kDigits);
  if (text.empty()) return true;
  if (!(hasDigit || hasPoint) || !TakeOne(text, "eEdD") || text.empty()) return false;
  TakeOne(text, "+-");
  TakeAll(text, "0123456789 \t\n\r");
  return text.empty();
}

// "NaN" or "Inf", perhaps with a code such as "(021)".
bool IsNonFiniteName(std::string_view text) {
  std::string_view name = text.substr(0, 3), code = text.substr(name.size());
  if (!EqualIgnoringASCIICase(name, "NaN") && !EqualIgnoringASCIICase(name, "Inf")) return false;
  return code.empty() || (TakeOne(code, "(") && TakeAll(code, kDigits).size() == 3 && code == ")");
}

// A number in the user's notation, put into that of Val.
string Delocalized(const string& text) {
  string thousands, decimal;
  GetDigitSeparators(&thousands, &decimal);
  return replaceAll(replaceAll(ReadableAsASCII(text), thousands, string()), decimal, ".");
}

}  // namespace

int64_t uatoll(std::string_view text) {
  TakeAll(text, " ");
  bool negative = TakeSign(text);
  return ReadInteger(text, 10, negative);
}

double uatod(std::string_view text) {
  TakeAll(text, kBlanks);
  bool negative = TakeSign(text);
  if (text.starts_with('-')) return 0;
  double value = 0;
  auto [end, status] = std::from_chars(text.begin(), text.end(), value);
  if (status == std::errc::invalid_argument) return 0;
  if (status == std::errc::result_out_of_range) {
    value = IsHuge({text.begin(), end}) ? HUGE_VAL : 0;
  } else if (!std::isfinite(value) && end != text.end() && ASCIIToLower(*end) != ASCIIToUpper(*end)) {
    return 0;  // a word such as "information" or "nanny"
  }
  return negative ? -value : value;
}

double StringValHelper(const string& text, bool* error) {
  string readable = ReadableAsASCII(text);
  std::string_view bytes = readable.Bytes();
  if (uint32_t radix = bytes.size() >= 2 && bytes[0] == '&' ? RadixOf(bytes[1]) : 0) {
    return static_cast<int32_t>(RadixVal(bytes.substr(2), radix, error));
  }
  if (error) *error = !IsWellFormed(bytes);
  return uatod(bytes);
}

std::optional<int64_t> ExactCurrency(std::string_view text) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() || fraction.size() > 4 || (point != std::string_view::npos && fraction.empty()))
    return std::nullopt;
  // Built as a negative number, which reaches the smallest amount.
  int64_t amount = 0;
  for (char digit : std::string(whole) + std::string(fraction) + std::string(4 - fraction.size(), '0')) {
    if (digit < '0' || digit > '9') return std::nullopt;
    if (amount < (std::numeric_limits<int64_t>::min() + (digit - '0')) / 10) return std::nullopt;
    amount = amount * 10 - (digit - '0');
  }
  if (!negative && amount == std::numeric_limits<int64_t>::min()) return std::nullopt;
  return negative ? amount : -amount;
}

bool IsNumericText(const string& text) {
  string utf8 = text.GetUTF8String(), thousands;
  if (IsNonFiniteName(utf8.Bytes())) return true;
  GetDigitSeparators(&thousands, nullptr);
  if (!thousands.IsEmpty() && utf8.Bytes().starts_with(thousands.Bytes())) return false;
  bool error;
  StringValHelper(Delocalized(text), &error);
  return !error;
}

}  // namespace duzevu

using namespace duzevu;

double StringVal(stringStorage* text) { return StringValHelper(text); }

double runCDbl(stringStorage* text) { return StringValHelper(Delocalized(text)); }

int64_t runCLong(stringStorage* text) {
  string readable = ReadableAsASCII(text);
  std::string_view digits = readable.Bytes();
  if (digits.size() >= 2 && digits[0] == '&') return ReadInteger(digits.substr(2), RadixOf(digits[1]), false);
  bool negative = TakeOne(digits, "-");
  return ReadInteger(digits, 10, negative);
}
