// UTF-8 on raw bytes.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace duzevu {

inline constexpr int kUTF8EncodeRoom = 5;

// Writes the code point and a zero byte, and returns the length without that byte: 0 from 0x200000 on.
constexpr int UTF8Encode(uint32_t code, char* out) {
  constexpr uint8_t kLeadBits[] = {0, 0x00, 0xC0, 0xE0, 0xF0};
  int length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : code < 0x200000 ? 4 : 0;
  out[length] = '\0';
  for (int i = length - 1; i > 0; --i, code >>= 6) out[i] = static_cast<char>(0x80 | (code & 0x3F));
  if (length > 0) out[0] = static_cast<char>(kLeadBits[length] | code);
  return length;
}

inline constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Whether the number is a character of Unicode: at most U+10FFFF, and no half of a surrogate pair.
constexpr bool IsUnicodeScalar(uint32_t code) { return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF); }

// The character, or U+FFFD for a number that is none, so that text made of it is well formed in every Unicode form.
constexpr uint32_t ScalarOrReplacement(uint32_t code) { return IsUnicodeScalar(code) ? code : kReplacementCharacter; }

// One character of a text, and the bytes that it takes there.
struct Character {
  uint32_t code;
  int length;
};

// A byte that is no part of a character counts as one by itself, with this added to its value so that it equals no
// real one.
inline constexpr uint32_t kMalformedByte = 0x200000;

constexpr bool IsUTF8Continuation(char byte) { return (byte & 0xC0) == 0x80; }

// The first character of bytes that are not empty. Whatever UTF8Encode writes is well formed, and nothing else.
constexpr Character UTF8Decode(std::string_view bytes) {
  uint8_t lead = bytes[0];
  if (lead < 0x80) return {lead, 1};
  const Character malformed = {kMalformedByte + lead, 1};
  int length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || bytes.size() < static_cast<size_t>(length)) return malformed;
  uint32_t code = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (!IsUTF8Continuation(bytes[i])) return malformed;
    code = code << 6 | (bytes[i] & 0x3F);
  }
  uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  return code < least ? malformed : Character{code, length};
}

// The code of the first character, which is taken off the bytes.
constexpr uint32_t UTF8DecodeAndAdvance(std::string_view* bytes) {
  Character first = UTF8Decode(*bytes);
  bytes->remove_prefix(first.length);
  return first.code;
}

// Counting does not decode: every byte but a continuation byte starts a character, and so does the first byte, as
// AdvanceUTF8 steps over it, though it be a continuation byte.
size_t CountUTF8(std::string_view bytes);
// The offset `count` characters after or before the given one, as far as the bytes go.
size_t AdvanceUTF8(std::string_view bytes, size_t offset, int64_t count);
size_t BackupUTF8(std::string_view bytes, size_t offset, int64_t count);

}  // namespace duzevu
