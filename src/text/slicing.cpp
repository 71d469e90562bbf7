/*
 * Slices and trims text by characters, and takes the accelerator marks out of captions. The
 * character functions only work out byte offsets, and the bytewise `left` and `mid` make the cuts.
 * Text whose encoding keeps shift state takes another path: the same function runs again on its
 * code points. Of the exported functions at the end, the plain slices count bytes, while the DBCS
 * ones and the trims go through the character functions.
 */
#include "text/slicing.h"

#include "duzevu/string_functions.h"
#include "text/characters.h"

namespace duzevu {
namespace {

bool HasOnlyASCIISpaces(TextEncoding encoding) { return encoding == kEncodingASCII || encoding == kEncodingUnknown; }

// Walks from the front, since a trail byte cannot be told from a lead byte from behind. `length`
// ends up just past the last character that is no space.
size_t DoubleByteRTrimLength(const string& text) {
  TableReader reader(text.Encoding());
  size_t length = 0;
  for (std::string_view rest = text.Bytes(); !rest.empty();) {
    // TakeCharacter has already removed the character from `rest`, so the difference is the offset
    // after it.
    if (!reader.IsSpace(TakeCharacter(reader, rest).code)) length = text.Length() - rest.size();
  }
  return length;
}

// The bytes of the last character; not for double-byte text.
std::string_view LastCharacter(std::string_view bytes, TextEncoding encoding) {
  // `bytes` must not be empty, or the size less one would wrap.
  if (IsUTF8(encoding)) return bytes.substr(BackupUTF8(bytes, bytes.size(), 1));
  size_t unitSize = CodeUnitSize(encoding);
  // Rounds down to the start of a unit: in UTF-16, six bytes give offset 4, and so do five, whose
  // odd last byte then stands alone.
  return bytes.substr((bytes.size() - 1) / unitSize * unitSize);
}

}  // namespace

string Left(const string& text, int64_t count) {
  // A cut among the bytes could part characters from the shift that gives them their meaning.
  if (KeepsShiftState(text.Encoding())) return OnCodePoints(text, [&](const string& all) { return Left(all, count); });
  return left(text, SkipCharacters(text, 0, count));
}

string Right(const string& text, int64_t count) {
  if (count < 1) return {};
  if (KeepsShiftState(text.Encoding())) return OnCodePoints(text, [&](const string& all) { return Right(all, count); });
  // Counting back from the end spares UTF-8 text the full count made below.
  if (IsUTF8(text.Encoding())) return mid(text, BackupUTF8(text.Bytes(), text.Length(), count));
  int64_t length = CountCharacters(text.Bytes(), text.Encoding());
  return mid(text, SkipCharacters(text, 0, length - count));
}

string Mid(const string& text, int64_t start) {
  if (KeepsShiftState(text.Encoding())) return OnCodePoints(text, [&](const string& all) { return Mid(all, start); });
  return mid(text, SkipCharacters(text, 0, start - 1));
}

string Mid(const string& text, int64_t start, int64_t count) {
  if (KeepsShiftState(text.Encoding())) {
    return OnCodePoints(text, [&](const string& all) { return Mid(all, start, count); });
  }
  // Positions before the text use up part of the count: with start -1 and count 4, two fall
  // outside and the first two characters remain.
  if (start < 1) count -= 1 - start;
  size_t from = SkipCharacters(text, 0, start - 1);
  // SkipCharacters gives an offset from the start of the text, so `from` is subtracted to get a
  // length.
  return mid(text, from, SkipCharacters(text, from, count) - from);
}

size_t LTrimLength(const string& text) {
  std::string_view rest = text.Bytes();
  if (HasOnlyASCIISpaces(text.Encoding())) return std::ranges::find_if_not(rest, IsASCIISpace) - rest.begin();
  WithReader(text.Encoding(), [&](auto reader) {
    while (!rest.empty() && reader.IsSpace(reader.First(rest).code)) TakeCharacter(reader, rest);
  });
  return text.Length() - rest.size();
}

size_t RTrimLength(const string& text) {
  TextEncoding encoding = text.Encoding();
  std::string_view rest = text.Bytes();
  // The distance from the found byte to `rend` is the number of bytes kept: 2 for "ab" and two
  // spaces, 0 when all are spaces.
  if (HasOnlyASCIISpaces(encoding)) return rest.rend() - std::find_if_not(rest.rbegin(), rest.rend(), IsASCIISpace);
  if (IsDoubleByte(encoding)) return DoubleByteRTrimLength(text);
  WithReader(encoding, [&](auto reader) {
    while (!rest.empty()) {
      std::string_view last = LastCharacter(rest, encoding);
      auto [code, length] = TakeCharacter(reader, last);
      // Bytes left in `last` mean that the piece held more than the character read, so it is kept
      // even if that character is a space.
      if (!reader.IsSpace(code) || !last.empty()) break;
      rest.remove_suffix(length);
    }
  });
  return rest.size();
}

string LTrim(const string& text) {
  if (KeepsShiftState(text.Encoding())) return OnCodePoints(text, LTrim);
  return mid(text, LTrimLength(text));
}

string RTrim(const string& text) {
  if (KeepsShiftState(text.Encoding())) return OnCodePoints(text, RTrim);
  return left(text, RTrimLength(text));
}

string Trim(const string& text) {
  if (KeepsShiftState(text.Encoding())) return OnCodePoints(text, Trim);
  // Signed, because in text of white space alone `from` is the whole length and `to` is 0; `mid`
  // answers the negative length with an empty text.
  int64_t from = LTrimLength(text), to = RTrimLength(text);
  return mid(text, from, to - from);
}

string StripAmpersand(const string& caption, uint32_t* mnemonic) {
  TextEncoding encoding = caption.Encoding();
  // Where a byte of 0x26 is not an ampersand, as in EBCDIC, the ampersands and the mnemonic are code points.
  bool ampersandsAreASCII = CodeUnitSize(encoding) > 1 || ContainsASCII(encoding);
  if (KeepsShiftState(encoding) || !ampersandsAreASCII) {
    return OnCodePoints(caption, [&](const string& all) { return StripAmpersand(all, mnemonic); });
  }
  // Characters are only dropped, so the caption's own length is room enough.
  string stripped = string::AllocateBuffer(caption.Length(), encoding);
  char* to = stripped.MutableBytes();
  string marked;
  WithReader(encoding, [&](auto reader) {
    bool afterAmpersand = false;
    for (std::string_view rest = caption.Bytes(); !rest.empty();) {
      const char* start = rest.data();
      Character character = TakeCharacter(reader, rest);
      // Tests the flag left by the previous character, so it must come before the update.
      if (afterAmpersand && character.code != '&' && character.code != 0) marked = {{start, rest.data()}, encoding};
      // In "A&&B" the first ampersand sets the flag and is dropped, and the second clears it and
      // is written. In "&File" the F is marked, and an ampersand at the very end just disappears.
      afterAmpersand = character.code == '&' && !afterAmpersand;
      if (!afterAmpersand) to = reader.Write(character, to);
    }
  });
  stripped.Truncate(to - stripped.CString());
  if (marked.Length() > 1 && IsDoubleByte(encoding)) marked = marked.GetUTF16String();
  if (mnemonic) *mnemonic = StringDBCSAsc(marked.get());
  return stripped;
}

}  // namespace duzevu

using namespace duzevu;

stringStorage* StringLeft(stringStorage* text, int32_t count) { return left(text, count).ExtractStringStorage(); }

stringStorage* StringRight(stringStorage* text, int32_t count) { return right(text, count).ExtractStringStorage(); }

stringStorage* StringMid2(stringStorage* text, int32_t start) {
  // Widened before the subtraction, so that the lowest int32_t does not overflow.
  return mid(text, int64_t{start} - 1).ExtractStringStorage();
}

stringStorage* StringMid3(stringStorage* text, int32_t start, int32_t length) {
  return mid(text, int64_t{start} - 1, length).ExtractStringStorage();
}

stringStorage* StringDBCSLeft(stringStorage* text, int32_t count) { return Left(text, count).ExtractStringStorage(); }

stringStorage* StringDBCSRight(stringStorage* text, int32_t count) { return Right(text, count).ExtractStringStorage(); }

// The start is passed on counted from 1, as Mid subtracts the 1 itself.
stringStorage* StringDBCSMid2(stringStorage* text, int32_t start) { return Mid(text, start).ExtractStringStorage(); }

stringStorage* StringDBCSMid3(stringStorage* text, int32_t start, int32_t length) {
  return Mid(text, start, length).ExtractStringStorage();
}

stringStorage* runTrim(stringStorage* text) { return Trim(text).ExtractStringStorage(); }

stringStorage* runLTrim(stringStorage* text) { return LTrim(text).ExtractStringStorage(); }

stringStorage* runRTrim(stringStorage* text) { return RTrim(text).ExtractStringStorage(); }
