// Reading text by characters, in place, whatever its encoding. Each family of encodings has a reader, and what treats
// all of them alike (case conversion, comparison, searching, trimming) is written once against these members:
//
//   Character First(bytes)      the first character of bytes that are not empty; it never reaches beyond them
//   char* Write(character, to)  writes it back, and returns the end
//   ToUpper, ToLower, IsSpace   of a character's code
//   Rank(code)                  its place in the sort order
//
// A character is a code point in UTF-8, a code unit in UTF-16 and UTF-32, and one or more bytes elsewhere.

#pragma once

#include <algorithm>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/byte_order.h"
#include "base/utf8.h"
#include "text/char_tables.h"
#include "text/encodings.h"
#include "text/string.h"
#include "text/unicode.h"

namespace duzevu {

struct UnicodeRules {
  static uint32_t ToUpper(uint32_t code) { return UnicodeCharToUpper(code); }
  static uint32_t ToLower(uint32_t code) { return UnicodeCharToLower(code); }
  static bool IsSpace(uint32_t code) { return IsUnicodeSpace(code); }
  static uint32_t Rank(uint32_t code) { return code; }
};

struct UTF8Reader : UnicodeRules {
  static Character First(std::string_view bytes) { return UTF8Decode(bytes); }

  // May also write a zero byte at the end.
  static char* Write(Character character, char* to) {
    if (character.code < kMalformedByte) return to + UTF8Encode(character.code, to);
    *to = static_cast<char>(character.code);
    return to + 1;
  }
};

template <class Unit, bool kBigEndian = false>
struct CodeUnitReader : UnicodeRules {
  static Character First(std::string_view bytes) {
    if (bytes.size() < sizeof(Unit)) return {kMalformedByte + static_cast<uint8_t>(bytes[0]), 1};
    return {Ordered(LoadLittleEndian<Unit>(bytes.data())), sizeof(Unit)};
  }

  static char* Write(Character character, char* to) {
    if (character.length == sizeof(Unit)) {
      StoreLittleEndian<Unit>(to, Ordered(character.code));
    } else {
      *to = static_cast<char>(character.code);
    }
    return to + character.length;
  }

 private:
  static Unit Ordered(Unit unit) { return kBigEndian ? ByteSwapped(unit) : unit; }
};

class TableReader {
 public:
  explicit TableReader(TextEncoding encoding) : tables_(GetCharTables(encoding)) {}

  Character First(std::string_view bytes) const {
    uint8_t lead = bytes[0];
    int trail = tables_.leadBytes[lead];
    if (trail == 0 || bytes.size() == 1) return {lead, 1};
    uint8_t second = bytes[1];
    bool pair = trail == 1 && tables_.secondBytes[lead][second];
    if (pair && !tables_.digitOpensFourBytes) [[likely]]
      return {uint32_t{lead} << 8 | second, 2};
    if (trail > 1 || (tables_.digitOpensFourBytes && IsDigit(second))) return Longer(bytes);
    return pair ? Character{uint32_t{lead} << 8 | second, 2} : Character{lead, 1};
  }

  static char* Write(Character character, char* to) {
    for (int shift = 8 * (character.length - 1); shift >= 0; shift -= 8) *to++ = character.code >> shift;
    return to;
  }

  uint32_t ToUpper(uint32_t code) const {
    return IsListed(code) ? tables_.upperCase[code] : LongCase(tables_.longUpperCase, code);
  }
  uint32_t ToLower(uint32_t code) const {
    return IsListed(code) ? tables_.lowerCase[code] : LongCase(tables_.longLowerCase, code);
  }
  bool IsSpace(uint32_t code) const {
    return IsListed(code) ? tables_.isSpace[code] : tables_.longSpaces.contains(code);
  }
  // Longer characters follow the single bytes, in the order of their codes.
  uint32_t Rank(uint32_t code) const { return code < tables_.rank.size() ? tables_.rank[code] : code; }

 private:
  bool IsListed(uint32_t code) const { return code < tables_.upperCase.size(); }

  static uint32_t LongCase(const std::unordered_map<uint32_t, uint32_t>& cases, uint32_t code) {
    auto found = cases.find(code);
    return found == cases.end() ? code : found->second;
  }

  static bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

  // A character of three bytes, or of four where a digit follows the lead byte (GB18030), as far as the text goes. A
  // byte that cannot stand where it does leaves the lead byte a malformed character by itself.
  [[gnu::noinline]] Character Longer(std::string_view bytes) const {
    auto byte = [&](size_t at) { return static_cast<uint8_t>(bytes[at]); };
    bool fourBytes = tables_.digitOpensFourBytes && IsDigit(byte(1));
    size_t length = std::min<size_t>(fourBytes ? 4 : 1 + tables_.leadBytes[byte(0)], bytes.size());
    bool follows = fourBytes ? (length < 3 || tables_.leadBytes[byte(2)] != 0) && (length < 4 || IsDigit(byte(3)))
                             : tables_.secondBytes[byte(0)][byte(1)] && (length < 3 || tables_.thirdBytes[byte(2)]);
    if (!follows) return {byte(0), 1};
    Character first = {0, static_cast<int>(length)};
    for (size_t at = 0; at < length; ++at) first.code = first.code << 8 | byte(at);
    return first;
  }

  const CharTables& tables_;
};

constexpr bool IsUTF8(TextEncoding encoding) { return PlainEncoding(encoding) == kEncodingUTF8; }

// Whether characters differ in length and only a walk from the start can tell where they begin.
inline bool IsDoubleByte(TextEncoding encoding) {
  return encoding != kEncodingASCII && encoding != kEncodingUnknown && !IsUnicode(encoding) &&
         GetCharTables(encoding).isDoubleByte;
}

// Whether what a byte means depends on the escapes or shifts before it, as in ISO-2022-JP and UTF-7. Such text has no
// byte offsets of characters: it is cut, matched, cased and compared by the code points of its UTF-32 form, and what is
// made of them goes back into its own encoding.
inline bool KeepsShiftState(TextEncoding encoding) {
  return encoding != kEncodingASCII && encoding != kEncodingUnknown && CodeUnitSize(encoding) == 1 &&
         !IsUTF8(encoding) && GetCharTables(encoding).keepsShiftState;
}

// Whether a carriage return and a line feed are the code units of ASCII's wherever those stand, and each character one
// code unit or more, so that line endings are found unit by unit: not in EBCDIC, nor where shifts change what a byte
// means.
inline bool EndsLinesAsASCII(TextEncoding encoding) {
  return CodeUnitSize(encoding) > 1 || (ContainsASCII(encoding) && !KeepsShiftState(encoding));
}

// Whether each byte below 0x80 of text in the encoding is that ASCII character, so that digits, signs and marks can be
// looked for byte by byte: not in wider units, after shifts, as the trail byte of a character or in EBCDIC.
inline bool ReadsAsASCII(TextEncoding encoding) {
  if (encoding == kEncodingUnknown || encoding == kEncodingASCII || IsUTF8(encoding)) return true;
  return ContainsASCII(encoding) && CodeUnitSize(encoding) == 1 && !KeepsShiftState(encoding) &&
         !IsDoubleByte(encoding);
}

// The text itself where it reads as ASCII, and its UTF-8 form elsewhere.
inline string ReadableAsASCII(const string& text) {
  return ReadsAsASCII(text.Encoding()) ? text : text.GetUTF8String();
}

inline string CodePointsOf(const string& text) { return ConvertEncoding(text, kEncodingUTF32); }

// A text made of the code points back in the encoding, or in UTF-8 where the encoding cannot hold it.
inline string FromCodePoints(const string& made, TextEncoding encoding) {
  bool lossy;
  string converted = ConvertEncoding(made, encoding, &lossy);
  return lossy ? ConvertEncoding(made, kEncodingUTF8) : converted;
}

// Returns work(the text's code points) for text that keeps shift state, with the texts that it makes of them given
// back by FromCodePoints: the text itself for all of them.
template <class Work>
auto OnCodePoints(const string& text, Work work) {
  string codePoints = CodePointsOf(text);
  auto result = work(codePoints);
  if constexpr (std::is_same_v<decltype(result), string>) {
    bool all = !codePoints.IsEmpty() && result.get() == codePoints.get();
    return all ? text : FromCodePoints(result, text.Encoding());
  } else if constexpr (std::is_same_v<decltype(result), std::vector<string>>) {
    for (string& piece : result) piece = FromCodePoints(piece, text.Encoding());
    return result;
  } else {
    return result;
  }
}

// Returns work(reader) for a reader of the encoding's code units, which are bytes in all but UTF-16 and UTF-32.
template <class Work>
auto WithCodeUnitReader(TextEncoding encoding, Work work) {
  switch (CodeUnitSize(encoding)) {
    case 2: return IsBigEndian(encoding) ? work(CodeUnitReader<uint16_t, true>()) : work(CodeUnitReader<uint16_t>());
    case 4: return IsBigEndian(encoding) ? work(CodeUnitReader<uint32_t, true>()) : work(CodeUnitReader<uint32_t>());
    default: return work(CodeUnitReader<uint8_t>());
  }
}

// Returns work(reader) for the reader of the encoding's characters.
template <class Work>
auto WithReader(TextEncoding encoding, Work work) {
  if (IsUTF8(encoding)) return work(UTF8Reader());
  if (CodeUnitSize(encoding) == 1) return work(TableReader(encoding));
  return WithCodeUnitReader(encoding, work);
}

// Takes the first character off bytes that are not empty.
template <class Reader>
Character TakeCharacter(const Reader& reader, std::string_view& bytes) {
  Character first = reader.First(bytes);
  bytes.remove_prefix(first.length);
  return first;
}

// -1, 0 or 1, by the first characters that differ in rank; failing that the shorter text comes first.
template <class Reader>
int CompareCharacters(const Reader& reader, std::string_view a, std::string_view b, bool ignoreCase) {
  while (!a.empty() && !b.empty()) {
    uint32_t x = TakeCharacter(reader, a).code, y = TakeCharacter(reader, b).code;
    if (x == y) continue;
    if (ignoreCase) {
      x = reader.ToUpper(x);
      y = reader.ToUpper(y);
    }
    if (x != y) return reader.Rank(x) < reader.Rank(y) ? -1 : 1;
  }
  return a.empty() ? (b.empty() ? 0 : -1) : 1;
}

// The number of characters, and the byte offset `count` characters after `offset`, as far as the text goes. Text that
// keeps shift state has no such offsets: SkipCharacters goes by bytes in it.
size_t CountCharacters(std::string_view bytes, TextEncoding encoding);
size_t SkipCharacters(const string& text, size_t offset, int64_t count);
// The longest start of the text that has whole characters and at most `room` bytes.
string WholeCharacters(const string& text, size_t room);

// The 1-based positions of the first and the last byte of the character with this 1-based index: 0 below the first
// character or in an empty text, and the position after the text beyond the last.
int64_t DBCSCharStartPos(const string& text, int64_t index);
int64_t DBCSCharEndPos(const string& text, int64_t index);

}  // namespace duzevu
