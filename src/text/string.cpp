#include "text/string.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/byte_order.h"
#include "base/errors.h"
#include "base/memory.h"
#include "base/probes.h"
#include "base/small_blocks.h"
#include "base/utf8.h"
#include "text/byte_compare.h"
#include "text/characters.h"
#include "text/encodings.h"

// A text's probes give its storage, its bytes and its count.
#define STRING_PROBE(name, storage) DUZEVU_PROBE(name, storage, storage->buffer + 1, storage->count)

DUZEVU_DEFINE_PROBE_SEMAPHORE(string__create);
DUZEVU_DEFINE_PROBE_SEMAPHORE(string__lock);
DUZEVU_DEFINE_PROBE_SEMAPHORE(string__unlock);
DUZEVU_DEFINE_PROBE_SEMAPHORE(string__destroy);

namespace duzevu {
namespace {

constexpr size_t kTerminatorSize = 4;
constexpr size_t kCacheLine = 64, kLeastOnALine = 4096;
constexpr char kBlanks[] = " \t";

void SetLength(stringStorage* storage, size_t length) {
  storage->length = length;
  storage->buffer[0] = std::min<size_t>(length, 255);
  std::memset(storage->buffer + 1 + length, 0, kTerminatorSize);
}

// A lasting text holds more references than a run can drop, so it is never freed here.
[[gnu::always_inline]] inline void Unlock(stringStorage* text) {
  if (!text) return;
  --text->count;
  STRING_PROBE(string__unlock, text);
  if (text->count != 0) return;
  STRING_PROBE(string__destroy, text);
  FreeSmallBlock(text);
}

// `length` is not 0.
[[gnu::always_inline]] inline stringStorage* NewStorage(size_t length, TextEncoding encoding) {
  Require(length <= string::kMaxLength, "length <= kMaxLength");
  // One byte of slack before the length byte puts the text at an even address. A long text starts on a cache line,
  // where the system's reads and memcpy fill it fastest, at most a line further on.
  size_t slack = length >= kLeastOnALine ? kCacheLine - 2 : 0;
  size_t size = sizeof(stringStorage) + 2 + slack + length + kTerminatorSize;
  // Most texts are short and short-lived, and only the library's threads, which share one system thread, make and free
  // them, so the small ones come from the blocks that objects use.
  auto* storage = static_cast<stringStorage*>(AllocateSmallBlock(size));
  Require(storage, "storage");
  storage->count = 1;
  auto text = reinterpret_cast<uintptr_t>(storage + 1) + 2;
  if (slack) text = (text + kCacheLine - 1) & -kCacheLine;
  storage->buffer = reinterpret_cast<uint8_t*>(text) - 1;
  storage->capacity = 1 + length + kTerminatorSize;
  storage->encoding = encoding;
  SetLength(storage, length);
  return storage;
}

// Most texts that are copied are words: up to sixteen bytes are moved as two words that may overlap, without a call.
[[gnu::always_inline]] inline void CopyBytes(uint8_t* to, const void* bytes, size_t length) {
  auto from = static_cast<const uint8_t*>(bytes);
  auto twoWords = [&]<class Word>(Word) {
    Word first, last;
    std::memcpy(&first, from, sizeof first);
    std::memcpy(&last, from + length - sizeof last, sizeof last);
    std::memcpy(to, &first, sizeof first);
    std::memcpy(to + length - sizeof last, &last, sizeof last);
  };
  if (length > 16) return static_cast<void>(std::memcpy(to, from, length));
  if (length >= 8) return twoWords(uint64_t{});
  if (length >= 4) return twoWords(uint32_t{});
  to[0] = from[0], to[length / 2] = from[length / 2], to[length - 1] = from[length - 1];
}

// Null bytes are left for the caller to write.
[[gnu::always_inline]] inline stringStorage* CopyToStorage(const void* bytes, size_t length, TextEncoding encoding) {
  if (length == 0) return nullptr;
  stringStorage* storage = NewStorage(length, encoding);
  if (bytes) CopyBytes(storage->buffer + 1, bytes, length);
  STRING_PROBE(string__create, storage);
  return storage;
}

// The storage ends in four zero bytes, so the zeros past a word's length may fall on them: a text shorter than four
// is written as four bytes, and a longer one as eight. `length` is 1 to 8.
[[gnu::always_inline]] inline stringStorage* WordToStorage(uint64_t word, size_t length, TextEncoding encoding) {
  stringStorage* storage = NewStorage(length, encoding);
  if (length >= 4) {
    StoreLittleEndian<uint64_t>(storage->buffer + 1, word);
  } else {
    StoreLittleEndian<uint32_t>(storage->buffer + 1, word);
  }
  STRING_PROBE(string__create, storage);
  return storage;
}

// A piece of up to eight bytes is read as one word that stays within the bytes, and written in one store.
[[gnu::always_inline]] inline stringStorage* CopyPiece(std::string_view bytes, size_t start, size_t length,
                                                       TextEncoding encoding) {
  if (length == 0) return nullptr;
  if (length > sizeof(uint64_t) || bytes.size() < sizeof(uint64_t)) {
    return CopyToStorage(bytes.data() + start, length, encoding);
  }
  size_t from = std::min(start, bytes.size() - sizeof(uint64_t));
  uint64_t word = LoadLittleEndian<uint64_t>(bytes.data() + from) >> 8 * (start - from);
  return WordToStorage(word << (64 - 8 * length) >> (64 - 8 * length), length, encoding);
}

// The texts that stay, in blocks that each begin with the address of the one before, so that every block stays
// reachable from the last.
struct LastingTexts {
  static constexpr size_t kBlockSize = 16 << 10;
  // More references than any run takes, and few enough that taking them all again cannot overflow.
  static constexpr int32_t kCount = INT32_MAX / 2;

  char* next = nullptr;
  char* end = nullptr;
  void* lastBlock = nullptr;

  // Room for `size` bytes, a multiple of the storage's alignment. A size above an eighth of a block takes a block of
  // its own, and leaves the one being cut as it is.
  void* Take(size_t size) {
    if (size > kBlockSize / 8) [[unlikely]] {
      return NewBlock(size);
    }
    if (static_cast<size_t>(end - next) < size) [[unlikely]] {
      next = NewBlock(kBlockSize - alignof(stringStorage));
      end = next + kBlockSize - alignof(stringStorage);
    }
    return std::exchange(next, next + size);
  }

  // Where `size` bytes of a new block begin.
  [[gnu::noinline]] char* NewBlock(size_t size) {
    auto* block = static_cast<char*>(TryAllocate(alignof(stringStorage) + size));
    Require(block, "block");
    std::memcpy(block, &lastBlock, sizeof lastBlock);
    lastBlock = block;
    return block + alignof(stringStorage);
  }
};

LastingTexts sLastingTexts;

string Concatenate(std::string_view a, std::string_view b, TextEncoding encoding) {
  if (a.empty() && b.empty()) return {};
  stringStorage* storage = NewStorage(a.size() + b.size(), encoding);
  std::memcpy(storage->buffer + 1, a.data(), a.size());
  std::memcpy(storage->buffer + 1 + a.size(), b.data(), b.size());
  STRING_PROBE(string__create, storage);
  return string::Adopt(storage);
}

// Texts of one encoding that reads its bytes other than as ASCII and that folding ASCII letters byte by byte finds
// equal: the byte that folded may be the second of a double-byte character, one of a shifted run or an EBCDIC mark.
// Their characters, folded as ASCII letters, decide. Out of line, so that other comparisons keep a small frame.
[[gnu::noinline]] int CompareFoldedCharacters(std::string_view a, std::string_view b, TextEncoding encoding) {
  return CompareBytes(CodePointsOf({a, encoding}).Bytes(), CodePointsOf({b, encoding}).Bytes(), true, kEncodingUTF32);
}

// Two texts by their bytes in an encoding that they share.
int CompareIn(TextEncoding encoding, std::string_view a, std::string_view b, bool ignoreCase) {
  int order = CompareBytes(a, b, ignoreCase, encoding);
  if (order != 0 || !ignoreCase || CodeUnitSize(encoding) != 1 || ReadsAsASCII(encoding) || a == b) [[likely]]
    return order;
  return CompareFoldedCharacters(a, b, encoding);
}

int CompareTexts(const string& a, const string& b, bool ignoreCase) {
  if (a.get() == b.get()) return 0;
  if (a.Encoding() == b.Encoding()) return CompareIn(a.Encoding(), a.Bytes(), b.Bytes(), ignoreCase);
  string first = a, second = b;
  bool lossy;
  TextEncoding encoding = ConvertToSameEncoding(&first, &second, &lossy);
  // A failure may leave one side converted, and the "?" written for bytes that a text's encoding cannot read is no "?"
  // of the other text: such texts compare by their bytes.
  if (encoding == kEncodingUnknown || lossy) return CompareBytes(a.Bytes(), b.Bytes(), ignoreCase, kEncodingUnknown);
  return CompareIn(encoding, first.Bytes(), second.Bytes(), ignoreCase);
}

}  // namespace

string::string(const char* text) : storage_(text ? CopyToStorage(text, std::strlen(text), kEncodingASCII) : nullptr) {}

string::string(std::string_view bytes, TextEncoding encoding)
    : storage_(CopyToStorage(bytes.data(), bytes.size(), encoding)) {}

string string::Lasting(std::string_view bytes) {
  if (bytes.empty()) return {};
  Require(bytes.size() <= kMaxLength, "length <= kMaxLength");
  constexpr size_t kAlignment = alignof(stringStorage);
  size_t size = (sizeof(stringStorage) + 2 + bytes.size() + kTerminatorSize + kAlignment - 1) & ~(kAlignment - 1);
  auto* storage = static_cast<stringStorage*>(sLastingTexts.Take(size));
  storage->count = LastingTexts::kCount;
  storage->buffer = reinterpret_cast<uint8_t*>(storage + 1) + 1;
  storage->capacity = 1 + bytes.size() + kTerminatorSize;
  storage->encoding = kEncodingASCII;
  SetLength(storage, bytes.size());
  CopyBytes(storage->buffer + 1, bytes.data(), bytes.size());
  STRING_PROBE(string__create, storage);
  return Adopt(storage);
}

string string::AllocateBuffer(size_t length, TextEncoding encoding) {
  return Adopt(CopyToStorage(nullptr, length, encoding));
}

string string::FromWord(uint64_t word, size_t length, TextEncoding encoding) {
  if (length == 0) return {};
  Require(length <= sizeof word, "length <= sizeof word");
  return Adopt(WordToStorage(word, length, encoding));
}

string string::FromTwoWords(uint64_t first, uint64_t last, size_t length, TextEncoding encoding) {
  Require(length > sizeof first && length <= 2 * sizeof first, "sizeof first < length <= 2 * sizeof first");
  stringStorage* storage = NewStorage(length, encoding);
  StoreLittleEndian<uint64_t>(storage->buffer + 1, first);
  StoreLittleEndian<uint64_t>(storage->buffer + 1 + length - sizeof last, last);
  STRING_PROBE(string__create, storage);
  return Adopt(storage);
}

void string::CopyPieces(std::string_view bytes, TextEncoding encoding, std::span<const size_t> matches,
                        size_t separatorLength, stringStorage** pieces) {
  size_t start = 0;
  for (size_t match : matches) {
    *pieces++ = CopyPiece(bytes, start, match - start, encoding);
    start = match + separatorLength;
  }
  *pieces = CopyPiece(bytes, start, bytes.size() - start, encoding);
}

void string::CopyPiecesAround(std::string_view bytes, TextEncoding encoding, char separator, stringStorage** pieces) {
  constexpr size_t kBlockSize = sizeof(__m128i);
  const __m128i wanted = _mm_set1_epi8(separator);
  // One bit for each of the sixteen bytes from `from` on that is the separator.
  auto separatorsAt = [&](size_t from) __attribute__((always_inline)) {
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + from));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted)));
  };
  size_t start = 0;
  auto cutAt = [&](size_t separatorAt) __attribute__((always_inline)) {
    *pieces++ = CopyPiece(bytes, start, separatorAt - start, encoding);
    start = separatorAt + 1;
  };
  size_t from = 0;
  for (; from + kBlockSize <= bytes.size(); from += kBlockSize) {
    for (uint32_t found = separatorsAt(from); found; found &= found - 1) cutAt(from + std::countr_zero(found));
  }
  if (bytes.size() < kBlockSize) {
    for (; from < bytes.size(); ++from) {
      if (bytes[from] == separator) cutAt(from);
    }
  } else if (from < bytes.size()) {
    // The last block ends with the text, and its bytes before `from` have been looked at already.
    size_t last = bytes.size() - kBlockSize;
    for (uint32_t found = separatorsAt(last) >> (from - last); found; found &= found - 1) {
      cutAt(from + std::countr_zero(found));
    }
  }
  *pieces = CopyPiece(bytes, start, bytes.size() - start, encoding);
}

string string::ConstructFromBuffer(const void* bytes, size_t length) {
  return Adopt(CopyToStorage(bytes, length, kEncodingUnknown));
}

string string::ConstructFromBuffer(const stringStorage* original) { return {BytesOf(original), kEncodingUnknown}; }

string string::ConstructFromUTF16String(const char16_t* units, int64_t count) {
  return count < 1 ? string() : Adopt(CopyToStorage(units, count * sizeof(char16_t), kEncodingUTF16));
}

string string::ConstructFromWString(const wchar_t* characters, int64_t count) {
  std::u16string units;
  for (int64_t i = 0; i < count; ++i) {
    uint32_t code = characters[i];
    if (code > 0x10FFFF) {
      units += u'\uFFFD';
    } else if (code > 0xFFFF) {
      units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      units += static_cast<char16_t>(code);
    }
  }
  return ConstructFromUTF16String(units.data(), units.size());
}

const char16_t* string::WString() const {
  if (IsEmpty() || !Verify(Encoding() == kEncodingUTF16, "0")) return kNullWString;
  return reinterpret_cast<const char16_t*>(CString());
}

char* string::MutableChar(int32_t position) {
  static char scratch;
  if (IsEmpty()) {
    Verify(position == 0, "not pos");
    return &scratch;
  }
  if (!Verify(position >= 0 && position < Length(), "not (pos < 0 || pos >= Length())")) return &scratch;
  if (storage_->count != 1) *this = ConstructFromBuffer(storage_);
  return MutableBytes() + position;
}

void string::Truncate(size_t length) {
  if (length == 0) {
    *this = {};
  } else if (length < Bytes().size()) {
    SetLength(storage_, length);
  }
}

string string::Tagged(TextEncoding encoding) const& {
  return Encoding() == encoding ? *this : string(Bytes(), encoding);
}

string string::Tagged(TextEncoding encoding) && {
  if (IsEmpty() || storage_->count != 1) return Tagged(encoding);
  storage_->encoding = encoding;
  return std::move(*this);
}

string string::GetUTF8String() const { return ConvertEncoding(*this, kEncodingUTF8); }

string string::GetUTF16String() const {
  return ConvertEncoding(Encoding() == kEncodingUnknown ? Tagged(GetSystemEncoding()) : *this, kEncodingUTF16);
}

// Low bytes are ASCII characters in every encoding of single bytes but EBCDIC, a few that read some of them as other
// characters, and those that shift to other sets.
bool string::ContainsOnlyASCII() const {
  TextEncoding encoding = Encoding();
  if (CodeUnitSize(encoding) != 1 || !ContainsOnlyLowBytes(Bytes())) return false;
  return IsEmpty() || MeansTheSameIn(encoding, Bytes());
}

int string::Compare(const string& other) const { return CompareTexts(*this, other, true); }

int string::CompareWithCase(const string& other) const { return CompareTexts(*this, other, false); }

int string::CompareWithCase(const char* other) const { return std::strcmp(CString(), other); }

bool string::Matches(std::string_view name) const {
  // Shifts may stand before and among the letters, which the bytes of the name lack. Bytes that the encoding cannot
  // read become "?", which is no "?" of the name.
  if (KeepsShiftState(Encoding())) {
    bool lossy;
    string characters = ConvertEncoding(*this, kEncodingUTF8, &lossy);
    return !lossy && EqualIgnoringASCIICase(characters.Bytes(), name);
  }
  if (!ContainsASCII(Encoding())) return Compare(string(name, kEncodingASCII)) == 0;
  return EqualIgnoringASCIICase(Bytes(), name);
}

string& string::operator+=(const string& other) { return *this = *this + other; }

string& string::operator+=(const char* text) {
  if (!*text) return *this;
  if (!JoinsAsASCII(Encoding(), text)) return *this += string(text);
  return *this = Concatenate(Bytes(), text, IsEmpty() ? kEncodingUnknown : Encoding());
}

namespace {

// In an encoding that keeps shift state, a shift or an open run of UTF-7 at the end of the first text would change
// what the bytes of the second mean, so such texts are joined by their code points. Out of line, so that joining
// other texts keeps a small frame.
[[gnu::noinline]] string JoinedByCodePoints(const string& first, const string& second, TextEncoding encoding) {
  return FromCodePoints(CodePointsOf(first) + CodePointsOf(second), encoding);
}

// The two texts in `encoding`, one after the other.
[[gnu::always_inline]] inline string Joined(const string& first, const string& second, TextEncoding encoding) {
  if (KeepsShiftState(encoding)) [[unlikely]]
    return JoinedByCodePoints(first, second, encoding);
  return Concatenate(first.Bytes(), second.Bytes(), encoding);
}

}  // namespace

string operator+(const string& a, const string& b) {
  if (b.IsEmpty()) return a;
  if (a.IsEmpty()) return b;
  if (a.Encoding() == b.Encoding()) return Joined(a, b, a.Encoding());
  string first = a, second = b;
  TextEncoding encoding = ConvertToSameEncoding(&first, &second);
  return Joined(first, second, encoding);
}

string operator+(const string& text, char byte) {
  if (byte & 0x80) return Concatenate(text.Bytes(), {&byte, 1}, kEncodingUnknown);
  // An ASCII character that the text's encoding writes otherwise (wider units, EBCDIC, UTF-7) or reads as another, or
  // that a shift would change, is joined as ASCII text is.
  TextEncoding encoding = text.Encoding();
  if (!JoinsAsASCII(encoding, {&byte, 1})) [[unlikely]]
    return text + string(std::string_view(&byte, 1), kEncodingASCII);
  return Concatenate(text.Bytes(), {&byte, 1}, CommonEncoding(encoding, kEncodingASCII, false));
}

string left(const string& text, int64_t length) { return mid(text, 0, length); }

string right(const string& text, int64_t length) { return length < 1 ? string() : mid(text, text.Length() - length); }

string mid(const string& text, int64_t start) { return mid(text, std::max<int64_t>(start, 0), text.Length()); }

string mid(const string& text, int64_t start, int64_t length) {
  if (length > 0 && start < 0) length += std::exchange(start, 0);
  if (length <= 0 || start >= text.Length()) return {};
  if (start == 0 && length >= text.Length()) return text;
  return {text.Bytes().substr(start, length), text.Encoding()};
}

string ltrim(const string& text) {
  size_t start = text.Bytes().find_first_not_of(kBlanks);
  return start == std::string_view::npos ? string() : mid(text, start);
}

string rtrim(const string& text) { return left(text, text.Bytes().find_last_not_of(kBlanks) + 1); }

string trim(const string& text) { return ltrim(rtrim(text)); }

string UnicodeChar(uint32_t code, TextEncoding encoding) {
  code = ScalarOrReplacement(code);
  if (encoding == kEncodingUTF16) {
    auto character = static_cast<wchar_t>(code);
    return string::ConstructFromWString(&character, 1);
  }
  char bytes[kUTF8EncodeRoom];
  return ConvertEncoding(string(std::string_view(bytes, UTF8Encode(code, bytes)), kEncodingUTF8), encoding);
}

}  // namespace duzevu

void RuntimeLockString(stringStorage* text) {
  if (!text) return;
  ++text->count;
  STRING_PROBE(string__lock, text);
}

void RuntimeUnlockString(stringStorage* text) { duzevu::Unlock(text); }

void RuntimeLockUnlockStrings(stringStorage* newText, stringStorage* oldText) {
  if (newText == oldText) return;
  RuntimeLockString(newText);
  RuntimeUnlockString(oldText);
}

stringStorage* RuntimeAddString(stringStorage* a, stringStorage* b) {
  return (duzevu::string(a) + duzevu::string(b)).ExtractStringStorage();
}
