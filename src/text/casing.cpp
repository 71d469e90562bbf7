#include "text/casing.h"

#include "base/byte_order.h"
#include "duzevu/string_functions.h"
#include "text/byte_compare.h"
#include "text/characters.h"

namespace duzevu {
namespace {

// In ASCII and UTF-8 a byte below 0x80 is that ASCII character, and Unicode gives its other case as the ASCII one.
bool IsASCIIEncoding(TextEncoding encoding) { return encoding == kEncodingASCII || IsUTF8(encoding); }

constexpr uint64_t kEachByte = 0x0101010101010101, kTopBits = kEachByte * 0x80;

// Calls visit(word, offset, Word{}) with words that together hold every byte, some maybe twice, and never one beyond.
// Words of text are short, so this seldom loops.
template <class Visit>
[[gnu::always_inline]] inline void ForEachWord(std::string_view bytes, Visit visit) {
  auto at = [&]<class Word>(size_t offset, Word) { visit(LoadLittleEndian<Word>(&bytes[offset]), offset, Word{}); };
  size_t size = bytes.size();
  if (size >= 8) {
    for (size_t offset = 0; offset + 8 < size; offset += 8) at(offset, uint64_t{});
    at(size - 8, uint64_t{});
  } else if (size >= 4) {
    at(0, uint32_t{});
    at(size - 4, uint32_t{});
  } else {
    for (size_t offset = 0; offset < size; ++offset) at(offset, uint8_t{});
  }
}

// The top bit of each byte that is a letter the casing changes, in a word of bytes below 0x80: adding 0x80 - 'A' sets
// it from 'A' up, adding 0x7F - 'Z' from past 'Z' up, and neither carries into the next byte.
uint64_t LettersToChange(uint64_t word, Casing casing) {
  uint64_t first = casing == Casing::kLower ? 'A' : 'a', last = first + 25;
  return (word + kEachByte * (0x80 - first)) & ~(word + kEachByte * (0x7F - last)) & kTopBits;
}

// `bytes` are all below 0x80. The case of an ASCII letter is its bit 0x20: the top bit, two places down.
string ChangeASCIICase(std::string_view bytes, TextEncoding encoding, Casing casing) {
  string result = string::AllocateBuffer(bytes.size(), encoding);
  char* to = result.MutableBytes();
  ForEachWord(bytes, [&]<class Word>(uint64_t word, size_t offset, Word) {
    StoreLittleEndian<Word>(to + offset, word ^ LettersToChange(word, casing) >> 2);
  });
  return result;
}

// The text itself with one more reference, which takes no call while no tracer listens: what a change of case gives
// back when no letter changes.
[[gnu::always_inline]] inline stringStorage* Unchanged(stringStorage* text) {
  LockStringInline(text);
  return text;
}

// A text of up to eight bytes, most words, is read and written as one word. Its storage ends in four zero bytes: a text
// shorter than four is read as four bytes and one of four to eight as eight, with what lies beyond the text masked off.
template <Casing kCasing>
[[gnu::always_inline]] inline stringStorage* ChangeWordCase(stringStorage* text) {
  std::string_view bytes = BytesOf(text);
  if (bytes.empty()) return Unchanged(text);
  bool wide = bytes.size() >= 4;
  uint64_t word = wide ? LoadLittleEndian<uint64_t>(bytes.data()) : LoadLittleEndian<uint32_t>(bytes.data());
  word &= ~uint64_t{0} >> (64 - 8 * bytes.size());
  if (word & kTopBits) return ChangeCase(bytes, text->encoding, kCasing).ExtractStringStorage();
  uint64_t letters = LettersToChange(word, kCasing);
  if (!letters) return Unchanged(text);
  return string::FromWord(word ^ letters >> 2, bytes.size(), text->encoding).ExtractStringStorage();
}

// A text of nine to sixteen bytes, most of the longer words, is read and written as two words that overlap.
template <Casing kCasing>
[[gnu::always_inline]] inline stringStorage* ChangeTwoWordCase(stringStorage* text) {
  std::string_view bytes = BytesOf(text);
  size_t size = bytes.size();
  uint64_t first = LoadLittleEndian<uint64_t>(bytes.data()), last = LoadLittleEndian<uint64_t>(&bytes[size - 8]);
  if ((first | last) & kTopBits) return ChangeCase(bytes, text->encoding, kCasing).ExtractStringStorage();
  uint64_t firstLetters = LettersToChange(first, kCasing), lastLetters = LettersToChange(last, kCasing);
  if (!(firstLetters | lastLetters)) return Unchanged(text);
  return string::FromTwoWords(first ^ firstLetters >> 2, last ^ lastLetters >> 2, size, text->encoding)
      .ExtractStringStorage();
}

// ASCII text of more than sixteen bytes, apart from the words so that they need not save what it uses. Text in which no
// letter changes is shared, not copied.
[[gnu::noinline]] stringStorage* ChangeLongASCIICase(stringStorage* text, Casing casing) {
  std::string_view bytes = BytesOf(text);
  uint64_t high = 0, letters = 0;
  ForEachWord(bytes, [&](uint64_t word, size_t, auto) {
    high |= word & kTopBits;
    letters |= LettersToChange(word, casing);
  });
  if (high) return ChangeCase(bytes, text->encoding, casing).ExtractStringStorage();
  return letters ? ChangeASCIICase(bytes, text->encoding, casing).ExtractStringStorage() : Unchanged(text);
}

// The changed text, borrowed in and returned with a reference of its own. Changing the case runs no program code, so
// the caller's reference keeps the text alive. Where the casing is known, its constants are folded into the test of
// each word.
template <Casing kCasing>
[[gnu::always_inline]] inline stringStorage* ChangeKnownCase(stringStorage* text) {
  TextEncoding encoding = text ? text->encoding : kEncodingASCII;
  if (kCasing == Casing::kTitle || !IsASCIIEncoding(encoding)) {
    return ChangeCase(BytesOf(text), encoding, kCasing).ExtractStringStorage();
  }
  size_t length = text ? text->length : 0;
  if (length <= 8) return ChangeWordCase<kCasing>(text);
  return length <= 16 ? ChangeTwoWordCase<kCasing>(text) : ChangeLongASCIICase(text, kCasing);
}

}  // namespace

string ChangeCase(const string& text, Casing casing) {
  if (casing == Casing::kUpper) return string::Adopt(ChangeKnownCase<Casing::kUpper>(text.get()));
  if (casing == Casing::kLower) return string::Adopt(ChangeKnownCase<Casing::kLower>(text.get()));
  return string::Adopt(ChangeKnownCase<Casing::kTitle>(text.get()));
}

string ChangeCase(std::string_view bytes, TextEncoding encoding, Casing casing) {
  if (casing != Casing::kTitle && IsASCIIEncoding(encoding) && ContainsOnlyLowBytes(bytes)) {
    return ChangeASCIICase(bytes, encoding, casing);
  }
  if (KeepsShiftState(encoding)) {
    return OnCodePoints({bytes, encoding},
                        [&](const string& all) { return ChangeCase(all.Bytes(), all.Encoding(), casing); });
  }
  string result = string::AllocateBuffer(bytes.size(), encoding);
  char* end = WithReader(encoding, [&](auto reader) {
    char* to = result.MutableBytes();
    bool capital = casing != Casing::kLower;
    for (std::string_view rest = bytes; !rest.empty();) {
      auto [code, length] = TakeCharacter(reader, rest);
      to = reader.Write({capital ? reader.ToUpper(code) : reader.ToLower(code), length}, to);
      if (casing == Casing::kTitle) capital = reader.IsSpace(code);
    }
    return to;
  });
  result.Truncate(end - result.CString());  // the Kelvin sign and a few others fold to shorter letters
  return result;
}

bool IsCaseless(std::string_view bytes, TextEncoding encoding) {
  if (KeepsShiftState(encoding)) return IsCaseless(CodePointsOf({bytes, encoding}).Bytes(), kEncodingUTF32);
  return WithReader(encoding, [&](auto reader) {
    while (!bytes.empty()) {
      uint32_t code = TakeCharacter(reader, bytes).code;
      if (reader.ToUpper(code) != code || reader.ToLower(code) != code) return false;
    }
    return true;
  });
}

}  // namespace duzevu

using namespace duzevu;

stringStorage* StringUCase(stringStorage* text) { return ChangeKnownCase<Casing::kUpper>(text); }

stringStorage* StringLCase(stringStorage* text) { return ChangeKnownCase<Casing::kLower>(text); }

stringStorage* StringTitleCase(stringStorage* text) { return ChangeKnownCase<Casing::kTitle>(text); }
