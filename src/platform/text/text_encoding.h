// What an encoding number says by itself.

#pragma once

#include <cstdint>

#include "duzevu/strings.h"

namespace duzevu {

using TextEncoding = uint32_t;

constexpr TextEncoding CreateTextEncoding(uint32_t base, uint32_t variant, uint32_t format) {
  return base | variant << 16 | format << 26;
}
constexpr uint32_t GetTextEncodingBase(TextEncoding encoding) { return encoding & 0xFFFF; }
constexpr uint32_t GetTextEncodingVariant(TextEncoding encoding) { return encoding >> 16 & 0x3FF; }
constexpr uint32_t GetTextEncodingFormat(TextEncoding encoding) { return encoding >> 26; }

constexpr TextEncoding GetApplicationTextEncoding() { return kEncodingMacRoman; }

// The bases 0x100 to 0x1FF are the editions of Unicode.
constexpr bool IsUnicode(TextEncoding encoding) { return GetTextEncodingBase(encoding) >> 8 == 1; }

// The number without its variant and Unicode edition, which make no difference to the bytes.
constexpr TextEncoding PlainEncoding(TextEncoding encoding) {
  return IsUnicode(encoding) ? CreateTextEncoding(kEncodingUTF16, 0, GetTextEncodingFormat(encoding))
                             : GetTextEncodingBase(encoding);
}

// 2 for the forms of UTF-16, 4 for those of UTF-32, else 1.
constexpr int CodeUnitSize(TextEncoding encoding) {
  switch (PlainEncoding(encoding)) {
    case kEncodingUTF16:
    case kEncodingUTF16BE:
    case kEncodingUTF16LE: return 2;
    case kEncodingUTF32:
    case kEncodingUTF32BE:
    case kEncodingUTF32LE: return 4;
    default: return 1;
  }
}

constexpr bool IsBigEndian(TextEncoding encoding) {
  return PlainEncoding(encoding) == kEncodingUTF16BE || PlainEncoding(encoding) == kEncodingUTF32BE;
}

// Whether ASCII bytes mean the same in this encoding. In HZ a tilde opens an escape.
constexpr bool ContainsASCII(TextEncoding encoding) {
  constexpr uint32_t kEBCDIC = 3073, kEBCDIC037 = 3074, kHZ = 2565;
  TextEncoding plain = PlainEncoding(encoding);
  return IsUnicode(plain) ? plain == kEncodingUTF8 : plain != kEBCDIC && plain != kEBCDIC037 && plain != kHZ;
}

}  // namespace duzevu
