// Single-byte encodings that neither ICU nor iconv has, read and written through tables of the library's own. Each
// holds ASCII in its lower half.

#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/text/text_encoding.h"

namespace duzevu {

class ByteTable {
 public:
  // Null when the library has no table for the encoding.
  static const ByteTable* Find(TextEncoding encoding);

  // Every byte stands for a character, so nothing is ever lost.
  void Decode(std::string_view bytes, std::u16string& units) const;
  // A "?" stands for each character that the encoding lacks, and for half a surrogate pair; either sets lossy.
  void Encode(std::u16string_view units, std::string& bytes, bool& lossy) const;

  TextEncoding encoding;
  const std::array<char16_t, 128>& upperHalf;  // the characters of the bytes 0x80 to 0xFF
};

}  // namespace duzevu
