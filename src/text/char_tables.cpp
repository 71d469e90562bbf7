#include "text/char_tables.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <span>
#include <string>

#include "base/byte_order.h"
#include "base/immortal.h"
#include "base/utf8.h"
#include "text/encodings.h"
#include "text/unicode.h"

namespace duzevu {
namespace {

// The number of bytes of a character with this code.
int CodeLength(uint32_t code) { return code < 0x100 ? 1 : code < 0x10000 ? 2 : code < 0x1000000 ? 3 : 4; }

// The code point of the character with this code, or kMalformedByte and the code when the encoding has none. VISCII
// writes six capitals with the bytes of ASCII's controls, and Johab a won sign with the backslash's.
uint32_t CodePointOf(uint32_t code, TextEncoding encoding, const std::bitset<128>& readOtherwise) {
  bool ascii = code < 0x80 && ContainsASCII(encoding);
  if (ascii && code >= 0x20 && code < 0x7F && !readOtherwise[code]) return code;
  char bytes[4];
  int length = CodeLength(code);
  for (int at = 0; at < length; ++at) bytes[at] = static_cast<char>(code >> 8 * (length - 1 - at));
  bool lossy;
  string text = ConvertEncoding({std::string_view(bytes, length), encoding}, kEncodingUTF8, &lossy);
  if (lossy || CountUTF8(text.Bytes()) != 1) return ascii ? code : kMalformedByte + code;
  return UTF8Decode(text.Bytes()).code;
}

// The code of a character of two to four bytes, or 0.
uint32_t LongerCodeOf(uint32_t codePoint, TextEncoding encoding) {
  string text = UnicodeChar(codePoint, encoding);
  if (text.Length() < 2 || text.Length() > 4) return 0;
  uint32_t code = 0;
  for (char byte : text.Bytes()) code = code << 8 | static_cast<uint8_t>(byte);
  return code;
}

struct CodedCharacter {
  uint32_t code, codePoint;
};

// Each code gets the cases of its character in the codes that the encoding writes them with. A character already in
// that case keeps its own code, though the encoding writes it with another; a case that the encoding lacks, or holds in
// another number of bytes, leaves the character as it is.
void DescribeCharacters(CharTables& tables, const std::map<uint32_t, uint32_t>& codesByCodePoint,
                        std::span<const CodedCharacter> characters) {
  auto codeOf = [&](uint32_t caseCodePoint, uint32_t codePoint, uint32_t code) {
    auto found = caseCodePoint == codePoint ? codesByCodePoint.end() : codesByCodePoint.find(caseCodePoint);
    return found == codesByCodePoint.end() || CodeLength(found->second) != CodeLength(code) ? code : found->second;
  };
  for (auto [code, codePoint] : characters) {
    uint32_t upper = codeOf(UnicodeCharToUpper(codePoint), codePoint, code);
    uint32_t lower = codeOf(UnicodeCharToLower(codePoint), codePoint, code);
    if (code < tables.upperCase.size()) {
      tables.upperCase[code] = upper;
      tables.lowerCase[code] = lower;
      tables.isSpace[code] = IsUnicodeSpace(codePoint);
      continue;
    }
    if (upper != code) tables.longUpperCase[code] = upper;
    if (lower != code) tables.longLowerCase[code] = lower;
    if (IsUnicodeSpace(codePoint)) tables.longSpaces.insert(code);
  }
}

void DescribeSingleBytes(CharTables& tables, TextEncoding encoding) {
  std::array<uint32_t, 256> codePoints;
  std::map<uint32_t, uint32_t> codes;
  std::vector<CodedCharacter> characters;
  for (uint32_t byte = 0; byte < 256; ++byte) {
    codePoints[byte] = CodePointOf(byte, encoding, tables.readOtherwise);
    codes.emplace(codePoints[byte], byte);
    characters.push_back({byte, codePoints[byte]});
  }
  DescribeCharacters(tables, codes, characters);

  std::array<uint8_t, 256> sortedBytes;
  std::iota(sortedBytes.begin(), sortedBytes.end(), 0);
  std::ranges::stable_sort(sortedBytes, {}, [&](uint8_t byte) {
    uint32_t capital = UnicodeCharToUpper(codePoints[byte]);
    return std::pair(capital, capital != codePoints[byte]);
  });
  for (int place = 0; place < 256; ++place) tables.rank[sortedBytes[place]] = place;
}

// Only letters and spaces need describing, and they are far fewer than the encoding's characters. Some take three or
// four bytes.
void DescribeDoubleBytes(CharTables& tables, TextEncoding encoding) {
  auto needsDescribing = [](uint32_t codePoint) {
    return UnicodeCharToUpper(codePoint) != UnicodeCharToLower(codePoint) || IsUnicodeSpace(codePoint);
  };
  std::map<uint32_t, uint32_t> codes;
  std::vector<CodedCharacter> characters;
  for (uint32_t codePoint = 0x80; codePoint <= 0xFFFF; ++codePoint) {
    if (!needsDescribing(codePoint)) continue;
    uint32_t code = LongerCodeOf(codePoint, encoding);
    if (!code || CodePointOf(code, encoding, tables.readOtherwise) != codePoint) continue;
    codes[codePoint] = code;
    characters.push_back({code, codePoint});
  }
  // A character can have more than one code of two bytes, as the IBM rows of Windows Japanese repeat some of the NEC
  // ones. Each row of codes after a lead byte is read whole, one character for each code.
  for (uint32_t lead = 0x80; lead < 0x100; ++lead) {
    if (tables.leadBytes[lead] != 1) continue;
    std::string row;
    std::vector<uint32_t> rowCodes;
    for (uint32_t trail = 0; trail < 0x100; ++trail) {
      bool opensFourBytes = tables.digitOpensFourBytes && trail >= '0' && trail <= '9';
      if (!tables.secondBytes[lead][trail] || opensFourBytes) continue;
      row += {static_cast<char>(lead), static_cast<char>(trail)};
      rowCodes.push_back(lead << 8 | trail);
    }
    string units = ConvertEncoding({row, encoding}, kEncodingUTF32);
    if (units.Length() != static_cast<int64_t>(sizeof(char32_t) * rowCodes.size())) continue;
    for (size_t at = 0; at < rowCodes.size(); ++at) {
      uint32_t codePoint = LoadLittleEndian<uint32_t>(units.CString() + sizeof(char32_t) * at);
      auto primary = codes.find(codePoint);
      bool repeated = primary != codes.end() && primary->second != rowCodes[at];
      if (repeated && needsDescribing(codePoint)) characters.push_back({rowCodes[at], codePoint});
    }
  }
  DescribeCharacters(tables, codes, characters);
}

std::bitset<128> ReadOtherwise(TextEncoding encoding) {
  std::bitset<128> otherwise;
  auto read = [&](char byte) { return ConvertEncoding({std::string_view(&byte, 1), encoding}, kEncodingUTF32); };
  if (read('a').IsEmpty()) return otherwise;
  for (uint32_t byte = 0; byte < 0x80; ++byte) {
    string character = read(static_cast<char>(byte));
    otherwise[byte] = character.Length() != sizeof(char32_t) || LoadLittleEndian<uint32_t>(character.CString()) != byte;
  }
  return otherwise;
}

CharTables BuildCharTables(TextEncoding encoding) {
  CharTables tables;
  tables.readOtherwise = ReadOtherwise(encoding);
  CharacterForms forms = DescribeCharacterForms(encoding);
  tables.leadBytes = forms.trailBytes;
  tables.secondBytes = forms.secondBytes;
  tables.thirdBytes = forms.thirdBytes;
  tables.digitOpensFourBytes = forms.digitOpensFourBytes;
  tables.keepsShiftState = forms.keepsShiftState;
  tables.isDoubleByte = std::ranges::max(tables.leadBytes) > 0;
  tables.upperCase.resize(tables.isDoubleByte ? 0x10000 : 0x100);
  std::iota(tables.upperCase.begin(), tables.upperCase.end(), 0);
  tables.lowerCase = tables.upperCase;
  tables.isSpace.resize(tables.upperCase.size());
  std::iota(tables.rank.begin(), tables.rank.end(), 0);
  // A single byte of such text stands for no character, and an escape must not change its case.
  if (tables.keepsShiftState) return tables;
  DescribeSingleBytes(tables, encoding);
  if (tables.isDoubleByte) DescribeDoubleBytes(tables, encoding);
  return tables;
}

}  // namespace

const CharTables& GetCharTables(TextEncoding encoding) {
  static Immortal<std::map<TextEncoding, CharTables>> cache;
  if (encoding == kEncodingUnknown) encoding = GetApplicationTextEncoding();
  constexpr TextEncoding kUTF7 = CreateTextEncoding(kEncodingUTF16, 0, 1);
  if (encoding == kEncodingASCII || (IsUnicode(encoding) && PlainEncoding(encoding) != kUTF7)) {
    encoding = kEncodingMacRoman;
  }
  auto entry = cache->find(encoding);
  if (entry == cache->end()) entry = cache->emplace(encoding, BuildCharTables(encoding)).first;
  return entry->second;
}

}  // namespace duzevu
