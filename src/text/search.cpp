// A search tests sixteen places at a time for two of the needle's bytes, one near each end, and compares in full only
// where both fit. That serves for ignoring case too, since a test can leave out the bits in which the cases differ.

#include "text/search.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

#include "duzevu/string_functions.h"
#include "text/casing.h"
#include "text/characters.h"
#include "text/encodings.h"

namespace duzevu {
namespace {

constexpr size_t kNotFound = Finder::kNotFound;
constexpr size_t kBlockSize = sizeof(__m128i);

// What the byte at one offset of a match must look like.
struct Probe {
  bool Fits(const char* place) const { return static_cast<char>(place[offset] | ignoredBits) == Wanted(); }

  // One bit for each of the sixteen places from this one on.
  uint32_t FitsInBlock(const char* place) const {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(place + offset));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(ignoredBits)), _mm_set1_epi8(Wanted())));
  }

  char Wanted() const { return static_cast<char>(byte | ignoredBits); }

  size_t offset;
  char byte;
  uint8_t ignoredBits = 0;
};

// The first of the places `from` to `last` at which both probes fit and matchesAt(place) holds.
template <class MatchesAt>
size_t Scan(const char* text, size_t from, size_t last, Probe head, Probe tail, MatchesAt matchesAt) {
  for (; from + kBlockSize <= last + 1; from += kBlockSize) {
    for (uint32_t fits = head.FitsInBlock(text + from) & tail.FitsInBlock(text + from); fits; fits &= fits - 1) {
      size_t place = from + std::countr_zero(fits);
      if (matchesAt(place)) return place;
    }
  }
  for (; from <= last; ++from) {
    if (head.Fits(text + from) && tail.Fits(text + from) && matchesAt(from)) return from;
  }
  return kNotFound;
}

size_t FindBytes(std::string_view text, std::string_view needle, size_t from) {
  // With a long needle, false candidates could make a scan quadratic; memmem never is.
  constexpr size_t kLongestToScanFor = 32;
  if (needle.size() == 1) return text.find(needle[0], from);
  if (needle.size() > kLongestToScanFor) {
    auto* match = static_cast<const char*>(memmem(&text[from], text.size() - from, needle.data(), needle.size()));
    return match ? match - text.data() : kNotFound;
  }
  return Scan(text.data(), from, text.size() - needle.size(), {0, needle.front()}, {needle.size() - 1, needle.back()},
              [&](size_t place) { return std::memcmp(&text[place], needle.data(), needle.size()) == 0; });
}

// Whether the other cases of the character of this byte lie on the other side of 0x80, as VISCII writes six capitals
// with the bytes of ASCII's controls.
bool CaseCrossesTopBit(uint8_t byte, TextEncoding encoding) {
  const CharTables& tables = GetCharTables(encoding);
  return ((tables.upperCase[byte] ^ byte) | (tables.lowerCase[byte] ^ byte)) & 0x80;
}

// A probe for the low byte of the code unit at `offset`. Outside VISCII, no character outside ASCII has its capital
// inside.
Probe ProbeForEitherCase(std::string_view needle, size_t offset, TextEncoding encoding) {
  constexpr uint8_t kASCIICaseBit = 0x20, kAllButTheTopBit = 0x7F, kAllBits = 0xFF;
  auto [unit, size] = WithCodeUnitReader(encoding, [&](auto reader) { return reader.First(needle.substr(offset)); });
  Probe probe = {IsBigEndian(encoding) ? offset + size - 1 : offset, static_cast<char>(unit), kAllBits};
  if (size == 1 && !ContainsASCII(encoding)) return probe;
  if (size == 1 && !IsUnicode(encoding) && CaseCrossesTopBit(unit, encoding)) return probe;
  if (unit < 0x80) {
    probe.ignoredBits = ASCIIToUpper(unit) == ASCIIToLower(unit) ? 0 : kASCIICaseBit;
  } else if (size == 1) {
    probe.ignoredBits = kAllButTheTopBit;
  }
  return probe;
}

// Whether the characters of the text that start at `rest` end `length` bytes on: a piece of a character, such as a lead
// byte or half a code unit, matches only where it stands alone.
template <class Reader>
bool EndsACharacter(const Reader& reader, std::string_view rest, size_t length) {
  size_t covered = 0;
  while (covered < length) covered += reader.First(rest.substr(covered)).length;
  return covered == length;
}

// Whether a character of UTF-8 text starts at the offset, as Len and Mid count them: at the first byte, and at every
// byte but a continuation byte, which belongs to the character before it.
bool StartsUTF8Character(std::string_view text, size_t offset) {
  return offset == 0 || !IsUTF8Continuation(text[offset]);
}

bool IsWellFormedUTF8(std::string_view bytes) {
  while (!bytes.empty()) {
    if (UTF8DecodeAndAdvance(&bytes) >= kMalformedByte) return false;
  }
  return true;
}

size_t FindCharacters(std::string_view text, std::string_view needle, size_t from, TextEncoding encoding) {
  return WithReader(encoding, [&](auto reader) {
    size_t last = text.size() - needle.size();
    auto matchesAt = [&](size_t place) {
      return CompareCharacters(reader, text.substr(place, needle.size()), needle, true) == 0 &&
             EndsACharacter(reader, text.substr(place), needle.size());
    };
    if (IsDoubleByte(encoding)) {
      for (size_t place = from; place <= last; place += reader.First(text.substr(place)).length) {
        if (matchesAt(place)) return place;
      }
      return kNotFound;
    }
    size_t withinUnit = CodeUnitSize(encoding) - 1;
    bool utf8 = IsUTF8(encoding);
    return Scan(text.data(), from, last, ProbeForEitherCase(needle, 0, encoding),
                ProbeForEitherCase(needle, (needle.size() - 1) & ~withinUnit, encoding), [&](size_t place) {
                  return (place & withinUnit) == 0 && (!utf8 || StartsUTF8Character(text, place)) && matchesAt(place);
                });
  });
}

// Where the first character that starts at the byte offset or after it begins, in double-byte text. Only a walk from
// the start tells a trail byte from a lead byte or an ASCII character, so a position inside a character counts from the
// next one.
size_t CharacterStartFrom(std::string_view text, size_t offset, TextEncoding encoding) {
  TableReader reader(encoding);
  size_t at = 0;
  while (at < offset && at < text.size()) at += reader.First(text.substr(at)).length;
  return at;
}

// What bringing a text and a needle to one encoding did to them.
struct Reconciled {
  bool needleHeld;  // false when the needle has characters that the shared encoding cannot hold, or bytes that its own
                    // cannot read: the "?" that they become is not what was looked for
  bool textLossy;   // whether the text's conversion wrote "?" for bytes that it cannot read
};

// Every form of UTF-16 and UTF-32 behaves as plain UTF-16 does, which gives way only to UTF-8.
Reconciled Reconcile(string& text, string& needle) {
  bool lossy = false;
  if (CodeUnitSize(text.Encoding()) > 1 && needle.Encoding() != kEncodingUTF8) {
    needle = ConvertEncoding(needle, text.Encoding(), &lossy);
    return {!lossy, false};
  }
  string original = needle;
  if (ConvertToSameEncoding(&text, &needle, &lossy) == original.Encoding() || !lossy) return {true, lossy};
  // The needle's conversion was the last one made, so it is not made again.
  bool needleLossy;
  ConvertEncoding(original, needle.Encoding(), &needleLossy);
  return {!needleLossy, !needleLossy};
}

bool HoldsQuestionMark(const string& text) {
  return WithCodeUnitReader(text.Encoding(), [&](auto reader) {
    for (std::string_view rest = text.Bytes(); !rest.empty();) {
      if (TakeCharacter(reader, rest).code == '?') return true;
    }
    return false;
  });
}

// The conversion of a text that wrote "?" for bytes that the text cannot read, with each such "?" made a character that
// the needle lacks, so that only the text's own "?" are found, at the places that they have in the conversion. Made
// again with the text's own "?" made "!", the conversion has "!" where the text's own "?" stand; anything else there
// was written for bytes, such as a byte that a shift made half of a character. Nothing when the needle holds the
// character that stands for them in UTF-8, which no conversion writes.
std::optional<string> WithoutWrittenQuestionMarks(const string& text, const string& converted, const string& needle) {
  TextEncoding encoding = text.Encoding(), common = converted.Encoding();
  string mark = ConvertEncoding(string("?"), encoding), other = ConvertEncoding(string("!"), encoding);
  std::string renamed;
  WithReader(encoding, [&](auto reader) {
    for (std::string_view rest = text.Bytes(); !rest.empty();) {
      std::string_view character = rest.substr(0, reader.First(rest).length);
      renamed += character == mark.Bytes() ? other.Bytes() : character;
      rest.remove_prefix(character.size());
    }
  });
  string reconverted = ConvertEncoding(string(renamed, encoding), common);
  return WithReader(common, [&](auto reader) -> std::optional<string> {
    // In UTF-8 a byte of 0xFF, which no conversion writes; in UTF-16 and UTF-32 a lone half of a pair, or failing that
    // any unit, that the needle lacks. One pass over the needle tells which it holds.
    bool inUTF8 = IsUTF8(common);
    uint32_t lost = kMalformedByte + 0xFF;
    std::vector<bool> held(inUTF8 ? 0 : 0xE000);
    for (std::string_view rest = needle.Bytes(); !rest.empty();) {
      uint32_t code = TakeCharacter(reader, rest).code;
      if (inUTF8 && code == lost) return std::nullopt;
      if (code < held.size()) held[code] = true;
    }
    if (!inUTF8) {
      lost = held.size();
      do {
        if (lost == 0) return converted;  // the needle holds every unit, so none can stand for the written "?"
      } while (held[--lost]);
    }
    // Both conversions are read by characters, which the renaming leaves as many, though some may change in length.
    string marked = string::AllocateBuffer(converted.Length(), common);
    char* to = marked.MutableBytes();
    std::string_view again = reconverted.Bytes();
    for (std::string_view rest = converted.Bytes(); !rest.empty();) {
      if (again.empty()) return converted;  // not told apart, so left as it was
      Character character = TakeCharacter(reader, rest);
      if (TakeCharacter(reader, again).code != '!' && character.code == '?') character.code = lost;
      to = reader.Write(character, to);
    }
    return again.empty() ? marked : converted;
  });
}

}  // namespace

// Each block's matches, as bytes of -1, are taken from counters of one byte each, at most 255 blocks at a time, and the
// counters are then added up eight at once.
size_t CountByte(std::string_view text, char byte) {
  if (text.size() < kBlockSize) return std::ranges::count(text, byte);
  const __m128i wanted = _mm_set1_epi8(byte), zero = _mm_setzero_si128();
  auto matchesAt = [&](size_t from) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from)), wanted);
  };
  auto total = [&](__m128i counters) {
    __m128i sums = _mm_sad_epu8(counters, zero);
    return static_cast<size_t>(_mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  };
  constexpr size_t kMostBlocks = 255;
  size_t count = 0, from = 0;
  while (from + kBlockSize <= text.size()) {
    __m128i counters = zero;
    for (size_t blocks = 0; blocks < kMostBlocks && from + kBlockSize <= text.size(); ++blocks, from += kBlockSize) {
      counters = _mm_sub_epi8(counters, matchesAt(from));
    }
    count += total(counters);
  }
  if (from == text.size()) return count;
  // The last block ends with the text; its first bytes, before `from`, are counted already.
  alignas(16) static constexpr char kLaterBytes[2 * kBlockSize] = {
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  size_t last = text.size() - kBlockSize;
  __m128i later = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLaterBytes + kBlockSize - (from - last)));
  return count + total(_mm_sub_epi8(zero, _mm_and_si128(matchesAt(last), later)));
}

Finder::Finder(string needle, TextEncoding encoding)
    : needle_(std::move(needle)),
      encoding_(encoding),
      byCharacters_(CodeUnitSize(encoding) > 1 || IsDoubleByte(encoding) || !IsCaseless(needle_.Bytes(), encoding) ||
                    (IsUTF8(encoding) && !IsWellFormedUTF8(needle_.Bytes()))) {}

size_t Finder::Find(std::string_view text, size_t from) const {
  std::string_view needle = needle_.Bytes();
  if (needle.empty() || from + needle.size() > text.size()) return kNotFound;
  return byCharacters_ ? FindCharacters(text, needle, from, encoding_) : FindBytes(text, needle, from);
}

size_t Finder::Count(std::string_view text) const {
  std::string_view needle = needle_.Bytes();
  if (IsOneByte()) return CountByte(text, needle.front());
  size_t count = 0;
  for (size_t at = Find(text); at != kNotFound; at = Find(text, at + needle.size())) ++count;
  return count;
}

Finder::Offsets Finder::FindAll(std::string_view text) const {
  Offsets matches;
  std::string_view needle = needle_.Bytes();
  if (!IsOneByte()) {
    for (size_t at = Find(text); at != kNotFound; at = Find(text, at + needle.size())) matches.push_back(at);
    return matches;
  }
  // A long text is counted first, so that its list takes no more memory than it needs.
  constexpr size_t kLongText = 4096;
  if (text.size() > kLongText) matches.reserve(CountByte(text, needle.front()));
  Probe probe = {0, needle.front()};
  size_t from = 0;
  for (; from + kBlockSize <= text.size(); from += kBlockSize) {
    for (uint32_t fits = probe.FitsInBlock(&text[from]); fits; fits &= fits - 1) {
      matches.push_back(from + std::countr_zero(fits));
    }
  }
  for (; from < text.size(); ++from) {
    if (probe.Fits(&text[from])) matches.push_back(from);
  }
  return matches;
}

int64_t InStrB(int64_t start, const string& text, const string& needle) {
  if (text.IsEmpty()) return -1;
  if (needle.IsEmpty()) return start;
  size_t match = Finder(needle).Find(text.Bytes(), std::max<int64_t>(start, 0));
  return match == kNotFound ? -1 : match;
}

int64_t InStr(int64_t start, const string& text, const string& needle, bool bytePositions) {
  if (text.IsEmpty()) return -1;
  if (needle.IsEmpty()) return start;
  string haystack = text, wanted = needle;
  auto [needleHeld, textLossy] = Reconcile(haystack, wanted);
  if (!needleHeld) return -1;
  // Text that keeps shift state is searched by its code points, and their conversion writes "?" as well: the needle's
  // are not what was looked for, and the text's are told from its own.
  string source = text;
  if (KeepsShiftState(haystack.Encoding())) {
    bool needleLossy;
    wanted = ConvertEncoding(wanted, kEncodingUTF32, &needleLossy);
    if (needleLossy) return -1;
    source = std::exchange(haystack, ConvertEncoding(haystack, kEncodingUTF32, &textLossy));
  }
  // Only a "?" of the needle can match one that the conversion wrote.
  if (textLossy && HoldsQuestionMark(wanted)) {
    std::optional<string> marked = WithoutWrittenQuestionMarks(source, haystack, wanted);
    if (!marked) return -1;
    haystack = *marked;
  }
  TextEncoding encoding = haystack.Encoding();
  bool inBytes = IsUTF8(encoding) ? bytePositions : CodeUnitSize(encoding) == 1;

  size_t from = inBytes ? std::max<int64_t>(start, 0) : SkipCharacters(haystack, 0, start);
  if (IsDoubleByte(encoding)) from = CharacterStartFrom(haystack.Bytes(), from, encoding);
  size_t match = Finder(std::move(wanted), encoding).Find(haystack.Bytes(), from);
  if (match == kNotFound) return -1;
  if (inBytes) return match;
  return std::max<int64_t>(start, 0) + CountCharacters(haystack.Bytes().substr(from, match - from), encoding);
}

}  // namespace duzevu

using namespace duzevu;

int32_t StringInStr(int32_t start, stringStorage* source, stringStorage* find) {
  return InternalInStrText(start, source, find, false);
}

int32_t StringInStrB(int32_t start, stringStorage* source, stringStorage* find) {
  return InStrB(int64_t{start} - 1, source, find) + 1;
}

int32_t StringExtendsInStr(stringStorage* source, int32_t start, stringStorage* find) {
  return StringInStr(start, source, find);
}

int32_t StringExtendsInStrB(stringStorage* source, int32_t start, stringStorage* find) {
  return StringInStrB(start, source, find);
}

int32_t StringDBCSInStr(int32_t start, stringStorage* source, stringStorage* find) {
  return StringInStr(start, source, find);
}
