/*
 * Turns bytes into hex, percent or backslash escapes and back. The hex forms size their buffer
 * first and write through a pointer, while the others grow a std::string and tag it at the end.
 * Both backslash directions start from UTF8OrBytes and share two parallel tables, in which an
 * index found in one picks the entry in the other.
 */
#include "text/escapes.h"

#include <algorithm>
#include <string>

#include "base/percent_escapes.h"
#include "duzevu/string_functions.h"
#include "text/byte_compare.h"
#include "text/characters.h"
#include "text/encodings.h"
#include "text/radix.h"

namespace duzevu {
namespace {

// Each byte, and below it what stands for it after a backslash.
constexpr std::string_view kEscapedBytes = "\a\b\t\n\v\f\r\"'?\\";
constexpr std::string_view kEscapeLetters = "abtnvfr\"'?\\";

void AppendHex(std::string& text, uint8_t byte) {
  text += kHexDigits[byte >> 4];
  text += kHexDigits[byte & 0xF];
}

bool IsHexDigit(char byte) { return DigitValue(byte) != kNotADigit; }

bool IsSafeInURL(char byte) {
  char letter = ASCIIToUpper(byte);
  return (letter >= 'A' && letter <= 'Z') || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_';
}

}  // namespace

string EncodeHex(const string& bytes, bool spaced) {
  // An empty input has to leave here: with `spaced`, 0 * 3 - 1 would wrap to a huge size. Three
  // spaced bytes take 3 * 3 - 1 = 8.
  if (bytes.IsEmpty()) return {};
  string text = string::AllocateBuffer(bytes.Bytes().size() * (2 + spaced) - spaced, kEncodingUTF8);
  char* to = text.MutableBytes();
  for (uint8_t byte : bytes.Bytes()) {
    if (spaced && to != text.CString()) *to++ = ' ';
    *to++ = kHexDigits[byte >> 4];
    *to++ = kHexDigits[byte & 0xF];
  }
  return text;
}

string DecodeHex(const string& text) {
  // The digits are characters, which text in wider units, after shifts or in EBCDIC keeps in other bytes.
  string readable = ReadableAsASCII(text);
  std::string_view digits = readable.Bytes();
  // An upper bound, as a byte may use up two places or, at the end, one. Truncate cuts off what
  // skipped characters leave over.
  string bytes = string::AllocateBuffer((digits.size() + 1) / 2, kEncodingUTF8);
  char* to = bytes.MutableBytes();
  for (size_t i = 0; i < digits.size(); ++i) {
    if (!IsHexDigit(digits[i])) continue;
    // The place after a high digit is used up whatever it holds, so "41 4" gives 41 40, but "4 1"
    // gives 40 10.
    uint32_t high = DigitValue(digits[i++]);
    *to++ = static_cast<char>(high << 4 | (i < digits.size() && IsHexDigit(digits[i]) ? DigitValue(digits[i]) : 0));
  }
  bytes.Truncate(to - bytes.CString());
  return bytes;
}

string EncodeURLComponent(const string& text) { return {PercentEscaped(text.Bytes(), IsSafeInURL), kEncodingASCII}; }

string DecodeURLComponent(const string& text, TextEncoding encoding) {
  std::string decoded;
  for (std::string_view rest = text.Bytes(); !rest.empty();) {
    // The size is tested before the digits are read, so "%41%2" gives "A%2".
    bool escaped = rest.size() >= 3 && rest[0] == '%' && IsHexDigit(rest[1]) && IsHexDigit(rest[2]);
    decoded += escaped ? static_cast<char>(HexVal(rest.substr(1, 2))) : rest[0];
    rest.remove_prefix(escaped ? 3 : 1);
  }
  return {decoded, encoding};
}

string EncodeBackslashEscape(const string& text) {
  std::string encoded;
  for (char byte : UTF8OrBytes(text).Bytes()) {
    // The table comes before the printable range, since quotes, "?" and the backslash are in both.
    // A tab is found at index 2 and written as "\t"; a zero byte is in neither and goes out in
    // hex.
    if (size_t escape = kEscapedBytes.find(byte); escape != kEscapedBytes.npos) {
      encoded += {'\\', kEscapeLetters[escape]};
    } else if (byte >= ' ' && byte <= '~') {
      encoded += byte;
    } else {
      AppendHex(encoded += "\\x", byte);
    }
  }
  return {encoded, kEncodingASCII};
}

string DecodeBackslashEscape(const string& text) {
  string source = UTF8OrBytes(text);
  std::string_view bytes = source.Bytes();
  std::string decoded;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\\' || i + 1 == bytes.size()) {
      decoded += bytes[i];
    } else if (bytes[++i] == 'x') {
      // At the end of the text substr gives fewer than two digits, and `i` then passes the size,
      // which ends the loop.
      decoded += static_cast<char>(HexVal(bytes.substr(i + 1, 2)));
      i += 2;
    } else {
      size_t escape = kEscapeLetters.find(bytes[i]);
      decoded += escape == kEscapeLetters.npos ? bytes[i] : kEscapedBytes[escape];
    }
  }
  return {decoded, kEncodingUTF8};
}

}  // namespace duzevu

using namespace duzevu;

stringStorage* EncodeBackslashEscapeString(stringStorage* text) {
  return EncodeBackslashEscape(text).ExtractStringStorage();
}

stringStorage* DecodeBackslashEscapeString(stringStorage* text) {
  return DecodeBackslashEscape(text).ExtractStringStorage();
}
