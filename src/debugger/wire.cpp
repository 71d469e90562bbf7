#include "debugger/wire.h"

#include <algorithm>
#include <string>

#include "text/escapes.h"
#include "text/fields.h"

namespace duzevu {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

uint8_t DigitValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return 0;
}

void AppendByte(std::string& text, uint8_t byte) {
  text += kDigits[byte >> 4];
  text += kDigits[byte & 15];
}

}  // namespace

string enhex(const void* data, size_t count) {
  auto bytes = static_cast<const uint8_t*>(data);
  std::string text;
  text.reserve(2 * count);
  for (size_t i = count; i-- > 0;) AppendByte(text, bytes[i]);
  return {text, kEncodingASCII};
}

void dehex(const string& text, void* out, size_t count) {
  std::string_view field = text.Bytes();
  std::string digits(2 * count - std::min(field.size(), 2 * count), '0');
  digits += field.substr(field.size() - std::min(field.size(), 2 * count));
  auto bytes = static_cast<uint8_t*>(out);
  for (size_t i = 0; i < count; ++i)
    bytes[count - 1 - i] = DigitValue(digits[2 * i]) << 4 | DigitValue(digits[2 * i + 1]);
}

string AddressDigits(uintptr_t address) {
  return address <= UINT32_MAX ? Digits(static_cast<uint32_t>(address)) : Digits(address);
}

string TransferEncodeString(const string& text) {
  std::string encoded(Digits<uint32_t>(text.Encoding()).Bytes());
  encoded += ':';
  encoded += EncodeHex(text, false).Bytes();
  return {encoded, kEncodingASCII};
}

string TransferDecodeString(const string& field) {
  auto encoding = ReadDigits<uint32_t>(nthField(field, ":", 1));
  string kept = rtrim(nthField(field, ":", 2));
  std::string_view digits = kept.Bytes();
  if (digits.empty()) return {};
  std::string bytes((digits.size() + 1) / 2, '\0');
  for (size_t i = 0; i < digits.size(); ++i) bytes[i / 2] |= DigitValue(digits[i]) << (i % 2 ? 0 : 4);
  return {bytes, static_cast<TextEncoding>(encoding)};
}

}  // namespace duzevu
