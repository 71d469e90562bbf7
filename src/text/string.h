// The library's one text value: a single pointer to counted storage that carries its encoding. Copies share the storage
// and the empty string has none, so an all-zero `string` is valid and a `string` field is a stringStorage* to C.

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "base/small_blocks.h"
#include "duzevu/strings.h"
#include "platform/text/text_encoding.h"

// Raised by a tracer while it listens for the texts locked, for those let go, and for those freed.
[[gnu::visibility("hidden")]] extern volatile uint16_t VIDurivoz_string__lock_semaphore,
    VIDurivoz_string__unlock_semaphore, VIDurivoz_string__destroy_semaphore;

namespace duzevu {

inline constexpr uint8_t kNullPString[] = {0};
inline constexpr char16_t kNullWString[] = {0};

struct HFSUniStr255;

class string {
 public:
  // Asking for a longer text, like running out of memory for one, is a fatal assertion.
  static constexpr int64_t kMaxLength = INT32_MAX - 64;

  constexpr string() = default;
  // A literal or a C string, tagged ASCII whatever its bytes. Null is empty.
  string(const char* text);
  // A copy of the bytes, tagged without conversion.
  string(std::string_view bytes, TextEncoding encoding);
  // A text kept until the process ends, such as a built-in member's name, tagged ASCII. Such texts lie side by side in
  // large blocks, and hold more references than a run can drop, so making one allocates nothing of its own and letting
  // it go never frees it.
  static string Lasting(std::string_view bytes);
  // Shares a borrowed storage, such as the argument of an exported function.
  string(stringStorage* storage) : storage_(storage) {
    if (storage) RuntimeLockString(storage);
  }
  string(const string& other) : string(other.storage_) {}
  string(string&& other) noexcept : storage_(std::exchange(other.storage_, nullptr)) {}
  string& operator=(string other) noexcept {
    std::swap(storage_, other.storage_);
    return *this;
  }
  ~string() {
    if (storage_) RuntimeUnlockString(storage_);
  }

  // Takes over a reference, such as the result of an exported function.
  static string Adopt(stringStorage* storage) {
    string text;
    text.storage_ = storage;
    return text;
  }
  // Room for `length` bytes, which the caller writes through MutableBytes before sharing the text.
  static string AllocateBuffer(size_t length, TextEncoding encoding = kEncodingUnknown);
  // A text of at most eight bytes, given as the little-endian bytes of a word in which those past the length are zero.
  static string FromWord(uint64_t word, size_t length, TextEncoding encoding);
  // A text of nine to sixteen bytes, given as the little-endian words of its first eight bytes and of its last eight,
  // which overlap.
  static string FromTwoWords(uint64_t first, uint64_t last, size_t length, TextEncoding encoding);
  // Copies of the pieces of `bytes` that lie between matches of a separator `separatorLength` bytes long at `matches`,
  // in order and tagged `encoding`: matches.size() + 1 storages with one reference each, null for an empty piece.
  static void CopyPieces(std::string_view bytes, TextEncoding encoding, std::span<const size_t> matches,
                         size_t separatorLength, stringStorage** pieces);
  // The same for a separator of one byte, found as the pieces are copied: one more storage than the bytes that
  // separate them.
  static void CopyPiecesAround(std::string_view bytes, TextEncoding encoding, char separator, stringStorage** pieces);
  // Untagged bytes; a null pointer leaves them unwritten.
  static string ConstructFromBuffer(const void* bytes, size_t length);
  static string ConstructFromBuffer(const stringStorage* original);
  // UTF-16 text from 16-bit units (null leaves them unwritten) or from whole characters.
  static string ConstructFromUTF16String(const char16_t* units, int64_t count);
  static string ConstructFromWString(const wchar_t* characters, int64_t count);
  // A character that the encoding lacks becomes the byte 0xA5. Null is empty.
  static string ConstructFromCFString(CFStringRef text, TextEncoding encoding = kEncodingUTF8);
  // A file name, in UTF-8.
  static string ConstructFromHFSUniStr255(const HFSUniStr255* name);

  // The storage with one reference for the receiver: how an exported function returns text.
  [[nodiscard]] stringStorage* ExtractStringStorage() const& { return string(*this).ExtractStringStorage(); }
  [[nodiscard]] stringStorage* ExtractStringStorage() && { return std::exchange(storage_, nullptr); }
  // The storage, borrowed: how text is passed to an exported function or a handler.
  stringStorage* get() const { return storage_; }

  bool IsEmpty() const { return !storage_; }
  // In bytes.
  int32_t Length() const { return storage_ ? storage_->length : 0; }
  // The empty string counts as ASCII.
  TextEncoding Encoding() const { return storage_ ? storage_->encoding : kEncodingASCII; }

  std::string_view Bytes() const { return {CString(), static_cast<size_t>(Length())}; }
  const char* CString() const { return storage_ ? reinterpret_cast<const char*>(storage_->buffer + 1) : ""; }
  const uint8_t* PString() const { return storage_ ? storage_->buffer : kNullPString; }
  // Only for text tagged UTF-16; any other is reported and reads as empty.
  const char16_t* WString() const;
  // A new CFStringRef, which the caller unlocks, of the bytes read in their own encoding or in the one given. Untagged
  // text is read in the application's.
  [[nodiscard]] CFStringRef CFString() const { return CFString(Encoding()); }
  [[nodiscard]] CFStringRef CFString(TextEncoding encoding) const;
  char operator[](size_t index) const { return storage_ ? CString()[index] : '\0'; }

  // The byte at `position`, for writing. Shared text is first replaced by an untagged copy.
  char* MutableChar(int32_t position);
  // All the bytes of a text that nobody shares yet.
  char* MutableBytes() { return const_cast<char*>(CString()); }
  // Cuts a text that nobody shares yet to at most `length` bytes.
  void Truncate(size_t length);

  // The same bytes under another tag.
  string Tagged(TextEncoding encoding) const&;
  string Tagged(TextEncoding encoding) &&;
  // Untagged text stays as it is.
  string GetUTF8String() const;
  // Untagged text is read in the system encoding.
  string GetUTF16String() const;
  // Whether every character is an ASCII one, which its byte then is.
  bool ContainsOnlyASCII() const;

  // How the library matches names, ignoring ASCII case; not the language's comparison. Texts of different lengths fold
  // and order by other rules than texts of one length, so this is no strict ordering: never sort by it.
  int Compare(const string& other) const;
  int CompareWithCase(const string& other) const;
  int CompareWithCase(const char* other) const;
  // Compare(name) == 0, without making a string of an ASCII name.
  bool Matches(std::string_view name) const;

  string& operator+=(const string& other);
  string& operator+=(const char* text);

 private:
  stringStorage* storage_ = nullptr;
};

// Joins in an encoding that holds both sides; untagged bytes make the result untagged.
string operator+(const string& a, const string& b);
// A byte of 0x80 or more makes the result untagged.
string operator+(const string& text, char byte);

// Slices by 0-based byte positions, cut to the text. A slice keeps the tag, and the whole text is shared.
string left(const string& text, int64_t length);
string right(const string& text, int64_t length);
string mid(const string& text, int64_t start);
string mid(const string& text, int64_t start, int64_t length);

// Without the spaces and tabs at the start, the end or both.
string ltrim(const string& text);
string rtrim(const string& text);
string trim(const string& text);

// One code point as text.
string UnicodeChar(uint32_t code, TextEncoding encoding);

// The bytes of a borrowed storage, without counting.
inline std::string_view BytesOf(const stringStorage* storage) {
  return storage ? std::string_view(reinterpret_cast<const char*>(storage->buffer + 1), storage->length) : "";
}

// Locks a text, or none, as RuntimeLockString does, and without a call while no tracer listens.
[[gnu::always_inline]] inline void LockStringInline(stringStorage* text) {
  if (!text) return;
  if (VIDurivoz_string__lock_semaphore) [[unlikely]]
    return RuntimeLockString(text);
  ++text->count;
}

// A reference of the caller's own to a borrowed text, taken as LockStringInline takes it.
[[gnu::always_inline]] inline string SharedInline(stringStorage* text) {
  LockStringInline(text);
  return string::Adopt(text);
}

// Whether a tracer listens for the texts let go or freed, whose probes only RuntimeUnlockString fires.
[[gnu::always_inline]] inline bool TextTracerListens() {
  return VIDurivoz_string__unlock_semaphore | VIDurivoz_string__destroy_semaphore;
}

// RuntimeUnlockString's work, for when no tracer listens. A lasting text holds more references than a run can drop,
// so it is never freed here.
[[gnu::always_inline]] inline void UnlockUnwatchedString(stringStorage* text) {
  if (text && --text->count == 0) FreeSmallBlock(text);
}

// Lets go of a text, or of none, as RuntimeUnlockString does, and without a call while no tracer listens.
[[gnu::always_inline]] inline void UnlockStringInline(stringStorage* text) {
  if (!text) return;
  if (TextTracerListens()) [[unlikely]]
    return RuntimeUnlockString(text);
  UnlockUnwatchedString(text);
}

// Lets go of each text, in order, as UnlockStringInline does, asking once whether a tracer listens; null ones are
// skipped.
[[gnu::always_inline]] inline void UnlockStrings(std::span<stringStorage* const> texts) {
  if (TextTracerListens()) [[unlikely]] {
    for (stringStorage* text : texts) RuntimeUnlockString(text);
    return;
  }
  for (stringStorage* text : texts) UnlockUnwatchedString(text);
}

// Threads are cooperative, so strings take no locks.
inline void InitializeStringCriticalSection() {}
inline void deleteStringCriticalSection() {}

}  // namespace duzevu
