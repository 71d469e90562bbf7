// What the language knows about single Unicode characters. No character changes its case into one that takes more
// bytes, and upper-casing never changes their number; searching and case conversion rely on both.

#pragma once

#include <cstdint>

#include "text/byte_compare.h"

namespace duzevu {

uint32_t NonASCIIToUpper(uint32_t code);
uint32_t NonASCIIToLower(uint32_t code);

// Lower-casing is simple case folding, so ς gives σ. ß, ı, İ and everything above U+FFFF stay as they are.
inline uint32_t UnicodeCharToUpper(uint32_t code) { return code < 0x80 ? ASCIIToUpper(code) : NonASCIIToUpper(code); }
inline uint32_t UnicodeCharToLower(uint32_t code) { return code < 0x80 ? ASCIIToLower(code) : NonASCIIToLower(code); }

constexpr bool IsASCIISpace(uint32_t code) { return code == ' ' || (code >= '\t' && code <= '\r'); }

// What Trim removes and what parts words for Titlecase.
constexpr bool IsUnicodeSpace(uint32_t code) {
  if (code < 0x80) return IsASCIISpace(code);
  return code == 0x85 || code == 0xA0 || code == 0x1680 || code == 0x180E || (code >= 0x2000 && code <= 0x200A) ||
         code == 0x2028 || code == 0x2029 || code == 0x202F || code == 0x205F || code == 0x3000;
}

}  // namespace duzevu
