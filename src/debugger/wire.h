// The text forms of the debugger's messages: numbers as upper-case hexadecimal, most significant byte first, and
// texts as their encoding's number, a colon and the hexadecimal of their bytes, so that every field is one word.

#pragma once

#include <cstddef>
#include <cstdint>

#include "text/string.h"

namespace duzevu {

// The `count` bytes read as one little-endian value, in 2 * count digits.
string enhex(const void* data, size_t count);
// The inverse. A field of another length is padded with zeros or keeps its last digits; a byte that is no upper-case
// digit counts as 0.
void dehex(const string& text, void* out, size_t count);

// A value in as many digits as its type is wide.
template <class T>
string Digits(T value) {
  return enhex(&value, sizeof value);
}
template <class T>
T ReadDigits(const string& text) {
  T value{};
  dehex(text, &value, sizeof value);
  return value;
}

// The longest line that the link reads: one text, short enough that an answer may add a few words to its echo.
inline constexpr size_t kLongestLine = string::kMaxLength - 64;

// Addresses read up to 16 digits, and are written in 8 when they fit and in 16 otherwise.
string AddressDigits(uintptr_t address);
inline string AddressDigits(const void* address) { return AddressDigits(reinterpret_cast<uintptr_t>(address)); }
inline uintptr_t ReadAddress(const string& text) { return ReadDigits<uint64_t>(text); }

// The empty string is tagged ASCII. A field without digits decodes as empty; an odd digit fills a high nibble.
string TransferEncodeString(const string& text);
string TransferDecodeString(const string& field);

}  // namespace duzevu
