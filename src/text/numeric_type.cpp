// Telling what kind of number a text spells.

#include <algorithm>
#include <charconv>
#include <string_view>

#include "duzevu/compiled_code.h"
#include "text/characters.h"

namespace duzevu {
namespace {

enum NumericType : int32_t { kNotANumber, kInteger, kReal };

constexpr std::string_view kDecimalDigits = "0123456789";

// Takes a run of these characters off the front of the text.
std::string_view TakeRun(std::string_view& text, std::string_view characters, size_t longest = std::string_view::npos) {
  std::string_view run = text.substr(0, std::min(text.find_first_not_of(characters), longest));
  text.remove_prefix(run.size());
  return run;
}

bool TakeOneOf(std::string_view& text, std::string_view characters) { return !TakeRun(text, characters, 1).empty(); }

NumericType TypeOfRadixLiteral(std::string_view text) {
  if (TakeOneOf(text, "hH")) {
    TakeRun(text, "0123456789abcdefABCDEF");
  } else if (TakeOneOf(text, "oO")) {
    TakeRun(text, "01234567");
  } else if (TakeOneOf(text, "bB")) {
    TakeRun(text, "01");
  } else {
    return kNotANumber;
  }
  return text.empty() ? kInteger : kNotANumber;
}

NumericType TypeOfDecimal(std::string_view text) {
  std::string_view whole = TakeRun(text, kDecimalDigits);
  bool hasPoint = TakeOneOf(text, ".");
  std::string_view fraction = TakeRun(text, kDecimalDigits);
  bool hasExponent = TakeOneOf(text, "eE");
  if (hasExponent) {
    TakeOneOf(text, "+-");
    TakeRun(text, kDecimalDigits);
  }
  if (!text.empty() || (whole.empty() && fraction.empty())) return kNotANumber;
  if (hasPoint || hasExponent) return kReal;
  int32_t value;
  return std::from_chars(whole.begin(), whole.end(), value).ec == std::errc() ? kInteger : kReal;
}

}  // namespace
}  // namespace duzevu

using namespace duzevu;

int32_t RuntimeTypeOfNumeric(stringStorage* text) {
  // The digits are characters, which text in wider units, after shifts or in EBCDIC keeps in other bytes.
  string readable = ReadableAsASCII(text);
  std::string_view bytes = readable.Bytes();
  return TakeOneOf(bytes, "&") ? TypeOfRadixLiteral(bytes) : TypeOfDecimal(bytes);
}
