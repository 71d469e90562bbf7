// The facts about an encoding that is not Unicode: how long its characters are, their cases and their order. They are
// derived through Unicode, so a text behaves alike in every encoding that can hold it.

#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/text/text_encoding.h"

namespace duzevu {

// A character's code is its bytes, the first the most significant.
struct CharTables {
  bool isDoubleByte = false;
  // How many bytes follow this one in its character.
  std::array<uint8_t, 256> leadBytes;
  // The bytes that can follow each lead byte, and come third in a character of three: after another one the lead byte
  // is a malformed character by itself, as the encoding's converter reads it.
  std::array<std::bitset<256>, 256> secondBytes;
  std::bitset<256> thirdBytes;
  // A digit after a lead byte makes a character of four bytes (GB18030).
  bool digitOpensFourBytes = false;
  // The bytes mean something only after the escapes or shifts before them, so the text is worked on in Unicode.
  bool keepsShiftState = false;
  // The bytes below 0x80 that the encoding reads as no ASCII character, alone: an escape or a shift, or another
  // character, as VISCII's capitals or Johab's won sign. None where it has no converter.
  std::bitset<128> readOtherwise;
  // By code: 256 entries, or 65536 in a double-byte encoding.
  std::vector<uint16_t> upperCase, lowerCase;
  std::vector<bool> isSpace;
  // The same for the letters and spaces of three or four bytes (EUC-JP's JIS X 0212, GB18030).
  std::unordered_map<uint32_t, uint32_t> longUpperCase, longLowerCase;
  std::unordered_set<uint32_t> longSpaces;
  // A byte's place in the order of code points, with each small letter directly after its capital.
  std::array<uint8_t, 256> rank;
};

// Built on first use and kept. Untagged text counts as the application's encoding, and the high bytes of ASCII text as
// MacRoman, as do the forms of Unicode but UTF-7. An encoding without a converter has only the letters and spaces of
// ASCII; one that keeps shift state has no letters or spaces at all.
const CharTables& GetCharTables(TextEncoding encoding);

// Whether the byte starts a character of several bytes, by default in the encoding of the current font.
inline bool IsCharDBCS(uint8_t byte, TextEncoding encoding = GetApplicationTextEncoding()) {
  return GetCharTables(encoding).leadBytes[byte] != 0;
}
inline bool IsFontScriptDBCS() { return GetCharTables(GetApplicationTextEncoding()).isDoubleByte; }

}  // namespace duzevu
