/*
 * Counts, skips and cuts text by whole characters, and gives the lengths and codes of strings.
 * WholeCharacters and the two position functions rest on SkipCharacters, whose byte offsets they
 * turn into cuts and 1-based positions. Fixed-width units need only arithmetic, while double-byte
 * text is walked from a character's start, since a trail byte can look like a lead byte.
 */
#include "text/characters.h"

#include "duzevu/string_functions.h"

namespace duzevu {

size_t CountCharacters(std::string_view bytes, TextEncoding encoding) {
  if (IsUTF8(encoding)) return CountUTF8(bytes);
  if (KeepsShiftState(encoding)) return CodePointsOf({bytes, encoding}).Length() / sizeof(char32_t);
  // A part of a unit at the end is a character to SkipCharacters too.
  if (!IsDoubleByte(encoding)) return (bytes.size() + CodeUnitSize(encoding) - 1) / CodeUnitSize(encoding);
  size_t count = 0;
  for (TableReader reader(encoding); !bytes.empty(); ++count) TakeCharacter(reader, bytes);
  return count;
}

size_t SkipCharacters(const string& text, size_t offset, int64_t count) {
  TextEncoding encoding = text.Encoding();
  if (count < 1) return offset;
  if (IsUTF8(encoding)) return AdvanceUTF8(text.Bytes(), offset, count);
  if (!IsDoubleByte(encoding)) return std::min<int64_t>(offset + count * CodeUnitSize(encoding), text.Length());
  std::string_view rest = text.Bytes().substr(offset);
  for (TableReader reader(encoding); count > 0 && !rest.empty(); --count) TakeCharacter(reader, rest);
  return text.Length() - rest.size();
}

string WholeCharacters(const string& text, size_t room) {
  if (text.Bytes().size() <= room) return text;
  size_t end = 0;
  // The text is longer than `room`, so some step must pass it and end the loop. With 6 bytes of
  // UTF-16 and room for 5, `next` runs 2, 4, 6 and the cut falls at 4.
  for (size_t next; (next = SkipCharacters(text, end, 1)) <= room;) end = next;
  return left(text, end);
}

int64_t DBCSCharStartPos(const string& text, int64_t index) {
  return index < 1 || text.IsEmpty() ? 0 : SkipCharacters(text, 0, index - 1) + 1;
}

int64_t DBCSCharEndPos(const string& text, int64_t index) {
  int64_t start = DBCSCharStartPos(text, index);
  // The offset just past the character, counted from 0, is the 1-based position of its last byte:
  // a two-byte character at position 1 gives 2.
  return start == 0 || start > text.Length() ? start : SkipCharacters(text, start - 1, 1);
}

}  // namespace duzevu

using namespace duzevu;

int32_t StringLen(stringStorage* text) { return BytesOf(text).size(); }

int32_t StringDBCSLen(stringStorage* text) { return text ? CountCharacters(BytesOf(text), text->encoding) : 0; }

int32_t StringAsc(stringStorage* text) { return text ? static_cast<uint8_t>(BytesOf(text)[0]) : 0; }

int32_t StringDBCSAsc(stringStorage* text) {
  if (!text) return 0;
  // The UTF-32 form keeps no shift state, so this calls itself only once.
  if (KeepsShiftState(text->encoding)) return StringDBCSAsc(CodePointsOf(text).get());
  Character first = WithReader(text->encoding, [&](auto reader) { return reader.First(BytesOf(text)); });
  // A malformed byte's code carries kMalformedByte, so a lone byte is read again as its plain
  // value.
  return first.length == 1 ? StringAsc(text) : first.code;
}

stringStorage* StringChr(int32_t value) {
  auto byte = static_cast<char>(value);
  return string({&byte, 1}, value >= 0 && value < 0x80 ? kEncodingASCII : kEncodingUnknown).ExtractStringStorage();
}

stringStorage* StringDBCSChr(int32_t value) {
  if (value < 0x100) return StringChr(value);
  char bytes[2];
  StoreBigEndian<uint16_t>(bytes, value);
  return string::ConstructFromBuffer(bytes, sizeof bytes).ExtractStringStorage();
}
