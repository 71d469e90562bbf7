#include "text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "duzevu/number_text.h"

namespace duzevu {
namespace {

// What std::to_chars writes for a value that is known to be short.
template <class... Arguments>
string ShortText(Arguments... arguments) {
  char text[32];
  return {{text, std::to_chars(text, std::end(text), arguments...).ptr}, kEncodingASCII};
}

// For a text that has a point.
std::string_view WithoutTrailingZeros(std::string_view number) {
  number = number.substr(0, number.find_last_not_of('0') + 1);
  return number.substr(0, number.size() - number.ends_with('.'));
}

// The text of FormatDigits, kept on the stack so that trimming it costs no second string.
class DecimalText {
 public:
  DecimalText(FormatStyle style, uint32_t digits, double value) {
    int precision = std::min(digits, kMostDecimals);
    if (!std::isfinite(value)) {
      view_ = std::isnan(value) ? "NaN" : value < 0 ? "-Inf" : "Inf";
    } else if (style == FormatStyle::kFixed) {
      Write(value, std::chars_format::fixed, precision);
      if (view_[0] == '-' && view_.find_first_not_of("-0.") == view_.npos) view_.remove_prefix(1);
    } else {
      Write(value == 0 ? 0 : value, std::chars_format::scientific, std::max(precision - 1, 0));
      UnpadExponent();
    }
  }
  DecimalText(const DecimalText&) = delete;

  std::string_view View() const { return view_; }

 private:
  // Beyond these a Double has only zeros.
  static constexpr uint32_t kMostDecimals = 1074, kMostWholeDigits = 309;

  void Write(double value, std::chars_format format, int precision) {
    view_ = {buffer_, std::to_chars(buffer_, std::end(buffer_), value, format, precision).ptr};
  }

  // The exponent comes with at least two digits.
  void UnpadExponent() {
    char* tens = buffer_ + view_.rfind('e') + 2;
    if (*tens != '0') return;
    tens[0] = tens[1];
    view_.remove_suffix(1);
  }

  char buffer_[kMostWholeDigits + kMostDecimals + sizeof "-."];
  std::string_view view_;
};

}  // namespace

string ulltoa(int64_t value) { return ShortText(value); }

string uulltoa(uint64_t value) { return ShortText(value); }

void ultoa(char* out, uint32_t value) {
  constexpr int kMostDigits = 10;
  *std::to_chars(out, out + kMostDigits, value).ptr = '\0';
}

string CurrencyToString(int64_t value) {
  constexpr uint64_t kScale = 10'000;
  uint64_t magnitude = value < 0 ? -static_cast<uint64_t>(value) : value;
  char text[32] = "-";
  char* point = std::to_chars(text + (value < 0), std::end(text), magnitude / kScale).ptr;
  // Adding the scale keeps the fraction's leading zeros; the point then takes the place of the added digit.
  char* end = std::to_chars(point, std::end(text), kScale + magnitude % kScale).ptr;
  *point = '.';
  return {WithoutTrailingZeros({text, end}), kEncodingASCII};
}

string udtoa(double value, bool exponential) {
  constexpr int kPrintfPrecision = 6;
  return ShortText(value, exponential ? std::chars_format::scientific : std::chars_format::general, kPrintfPrecision);
}

string FormatDigits(FormatStyle style, uint32_t digits, double value) {
  return {DecimalText(style, digits, value).View(), kEncodingASCII};
}

string DoubleToString(double value, FormatStyle style, uint32_t digits) {
  double magnitude = std::abs(value);
  bool extreme = magnitude > 1e6 || (magnitude < 1e-5 && magnitude != 0);
  if (style == FormatStyle::kScientific || (style == FormatStyle::kGeneral && extreme) || !std::isfinite(value)) {
    return FormatDigits(FormatStyle::kScientific, digits, value);
  }
  uint32_t decimals = digits;
  for (; magnitude >= 1 && decimals > 0; magnitude /= 10) --decimals;
  DecimalText text(FormatStyle::kFixed, decimals, value);
  return {decimals > 0 ? WithoutTrailingZeros(text.View()) : text.View(), kEncodingASCII};
}

}  // namespace duzevu

using namespace duzevu;

#define DEFINE_STR_FUNCTION(Name, Type, Convert) \
  stringStorage* StringStr##Name(Type value) { return Convert(value).ExtractStringStorage(); }

DEFINE_STR_FUNCTION(Int8, int8_t, ultoa)
DEFINE_STR_FUNCTION(UInt8, uint8_t, ultoa)
DEFINE_STR_FUNCTION(Int16, int16_t, ultoa)
DEFINE_STR_FUNCTION(UInt16, uint16_t, ultoa)
DEFINE_STR_FUNCTION(Int32, int32_t, ultoa)
DEFINE_STR_FUNCTION(UInt32, uint32_t, uulltoa)
DEFINE_STR_FUNCTION(Int64, int64_t, ulltoa)
DEFINE_STR_FUNCTION(UInt64, uint64_t, uulltoa)
DEFINE_STR_FUNCTION(Single, float, DoubleToString)
DEFINE_STR_FUNCTION(Double, double, DoubleToString)
DEFINE_STR_FUNCTION(Currency, int64_t, CurrencyToString)
