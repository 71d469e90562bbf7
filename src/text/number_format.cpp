#include "text/number_format.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/immortal.h"
#include "base/utf8.h"
#include "duzevu/number_text.h"
#include "platform/text/locale_symbols.h"
#include "text/byte_compare.h"
#include "text/encodings.h"
#include "text/fields.h"
#include "text/number_text.h"

namespace duzevu {
namespace {

const NumberSymbols& UserNumberSymbols() {
  static Immortal<NumberSymbols> symbols(ReadNumberSymbols());
  return *symbols;
}

const DateSymbols& UserDateSymbols() {
  static Immortal<DateSymbols> symbols(ReadDateSymbols());
  return *symbols;
}

// One character of a pattern. After a backslash, `literal` is the character that it protects.
struct Symbol {
  char code;
  std::string_view literal;
};

Symbol TakeSymbol(std::string_view& pattern) {
  Symbol symbol = {pattern[0]};
  if (symbol.code == '\\' && pattern.size() > 1)
    symbol.literal = pattern.substr(1, UTF8Decode(pattern.substr(1)).length);
  pattern.remove_prefix(1 + symbol.literal.size());
  return symbol;
}

// Takes off a section and its semicolon, and returns whether there was one.
bool TakeSection(std::string_view& format, std::string_view& section) {
  for (std::string_view rest = format; !rest.empty();) {
    if (TakeSymbol(rest).code != ';') continue;
    section = format.substr(0, format.size() - rest.size() - 1);
    format = rest;
    return true;
  }
  return false;
}

// What a pattern asks for as a whole.
struct Layout {
  explicit Layout(std::string_view pattern) {
    bool afterPoint = false;
    while (!pattern.empty()) {
      switch (TakeSymbol(pattern).code) {
        case '0':
        case '#': (afterPoint ? fractionPlaces : wholePlaces) += !scientific; break;
        case '.': afterPoint = true; break;
        case '%': percent = true; break;
        case ',': grouped = true; break;
        case 'E':
        case 'e': scientific = true; break;
      }
    }
  }

  int64_t wholePlaces = 0, fractionPlaces = 0;
  bool percent = false, grouped = false, scientific = false;
};

// A magnitude, rounded to a layout and taken apart.
struct Digits {
  Digits(double magnitude, const Layout& layout) {
    if (layout.percent) magnitude *= 100;
    text = layout.scientific ? FormatDigits(FormatStyle::kScientific, layout.fractionPlaces + 1, magnitude)
                             : FormatDigits(FormatStyle::kFixed, layout.fractionPlaces, magnitude);
    std::string_view bytes = text.Bytes(), mantissa = bytes.substr(0, bytes.find('e'));
    whole = mantissa.substr(0, mantissa.find('.'));
    if (mantissa.size() < bytes.size()) exponent = bytes.substr(mantissa.size() + 1);
    if (whole.size() < mantissa.size()) fraction = mantissa.substr(whole.size() + 1);
    fraction = fraction.substr(0, fraction.find_last_not_of('0') + 1);
  }

  string text;
  std::string_view whole;
  std::string_view fraction;  // without trailing zeros
  std::string_view exponent;  // with its sign
};

// Writes one number by one pattern, in UTF-8.
class NumberWriter {
 public:
  NumberWriter(double value, std::string_view pattern)
      : value_(value), pattern_(pattern), layout_(pattern), digits_(std::abs(value), layout_) {
    while (!pattern_.empty()) Write(TakeSymbol(pattern_));
  }

  std::string_view Text() const { return text_; }
  bool SeparatorsAreASCII() const { return separatorsAreASCII_; }

 private:
  void Write(Symbol symbol) {
    switch (symbol.code) {
      case '\\': text_ += symbol.literal; break;
      case '0':
      case '#': WritePlace(symbol.code == '0'); break;
      case '.': WritePoint(); break;
      case '+': text_ += value_ < 0 ? "-" : value_ > 0 ? "+" : ""; break;
      case '-': text_ += value_ < 0 ? "-" : ""; break;
      case '%':
      case '(':
      case ')': text_ += symbol.code; break;
      case 'E':
      case 'e': WriteExponent(symbol.code); break;
    }
  }

  void WritePlace(bool padded) {
    if (wroteExponent_) return;
    int64_t place = placesUsed_++;
    if (inFraction_) return WriteDigit(digits_.fraction, place, padded);
    int64_t index = std::ssize(digits_.whole) - layout_.wholePlaces + place;
    // The first place also takes the digits for which the pattern has none.
    for (int64_t i = 0; place == 0 && i < index; ++i) WriteWholeDigit(i, padded);
    WriteWholeDigit(index, padded);
  }

  void WriteWholeDigit(int64_t index, bool padded) {
    bool startsGroup = (std::ssize(digits_.whole) - index) % 3 == 0;
    if (layout_.grouped && wroteDigit_ && startsGroup) WriteSeparator(UserNumberSymbols().thousands);
    WriteDigit(digits_.whole, index, padded);
  }

  void WriteDigit(std::string_view digits, int64_t index, bool padded) {
    bool exists = index >= 0 && index < std::ssize(digits);
    if (!exists && !padded) return;
    text_ += exists ? digits[index] : '0';
    wroteDigit_ = true;
  }

  void WritePoint() {
    if (std::exchange(inFraction_, true)) return;
    placesUsed_ = 0;
    WriteSeparator(UserNumberSymbols().decimal);
  }

  void WriteExponent(char letter) {
    std::string_view exponent = digits_.exponent;
    if (exponent.empty()) return;
    if (pattern_.starts_with('-') && exponent.starts_with('+')) exponent.remove_prefix(1);
    if (pattern_.starts_with('-') || pattern_.starts_with('+')) pattern_.remove_prefix(1);
    text_ += letter;
    text_ += exponent;
    wroteExponent_ = true;
  }

  void WriteSeparator(std::string_view separator) {
    text_ += separator;
    separatorsAreASCII_ &= ContainsOnlyLowBytes(separator);
  }

  const double value_;
  std::string_view pattern_;  // what is left of it
  const Layout layout_;
  const Digits digits_;
  std::string text_;
  int64_t placesUsed_ = 0;  // on this side of the point
  bool inFraction_ = false, wroteDigit_ = false, wroteExponent_ = false, separatorsAreASCII_ = true;
};

}  // namespace

void GetDigitSeparators(string* thousands, string* decimal, string* dateSeparator, string* timeSeparator) {
  if (thousands) *thousands = {UserNumberSymbols().thousands, kEncodingUTF8};
  if (decimal) *decimal = {UserNumberSymbols().decimal, kEncodingUTF8};
  if (dateSeparator) *dateSeparator = {UserDateSymbols().date, kEncodingUTF8};
  if (timeSeparator) *timeSeparator = {UserDateSymbols().time, kEncodingUTF8};
}

string DoubleToLocalString(double value) {
  return replace(DoubleToString(value), ".", {UserNumberSymbols().decimal, kEncodingUTF8});
}

std::string_view SelectFormatSection(int sign, std::string_view format) {
  if (EqualIgnoringASCIICase(format, "Scientific")) return "-#.000000E+";
  std::string_view positive, negative;
  if (!TakeSection(format, positive)) return format;
  if (sign > 0) return positive;
  if (!TakeSection(format, negative)) return sign < 0 ? format : positive;
  return sign < 0 ? negative : format;
}

string FormatNumber(double value, const string& format) {
  TextEncoding encoding = format.Encoding();
  string utf8 = encoding == kEncodingASCII ? format : format.GetUTF8String();
  // An ASCII or untagged pattern, or one without a converter, is used byte for byte.
  bool unconverted = utf8.Encoding() != kEncodingUTF8;
  NumberWriter writer(value, SelectFormatSection((value > 0) - (value < 0), (unconverted ? format : utf8).Bytes()));
  if (unconverted) return {writer.Text(), writer.SeparatorsAreASCII() ? encoding : kEncodingUTF8};

  string text(writer.Text(), kEncodingUTF8);
  bool lossy;
  string converted = ConvertEncoding(text, encoding, &lossy);
  return lossy ? text : converted;
}

}  // namespace duzevu

using namespace duzevu;

stringStorage* StringFormat(double value, stringStorage* format) {
  return FormatNumber(value, format).ExtractStringStorage();
}
