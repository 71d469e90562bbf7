// Finding one text in another: byte for byte, or by characters and ignoring case.

#pragma once

#include <cstdint>
#include <string_view>
#include "base/small_vector.h"
#include "text/string.h"

namespace duzevu {

// A needle made ready for many searches. A match always has the needle's length; an empty needle matches nothing.
class Finder {
 public:
  // The matches of a line or a short text need no allocation.
  using Offsets = SmallVector<size_t, 32>;

  static constexpr size_t kNotFound = std::string_view::npos;

  // Matches the same bytes.
  explicit Finder(string needle) : needle_(std::move(needle)) {}
  // Matches whole characters of either case, in texts of the encoding that the needle's bytes are in.
  Finder(string needle, TextEncoding encoding);

  const string& Needle() const { return needle_; }
  // A needle of one byte that matches only itself.
  bool IsOneByte() const { return !byCharacters_ && needle_.Length() == 1; }

  // The byte offset of the first match that starts at `from` or later; `from` is taken to start a character.
  size_t Find(std::string_view text, size_t from = 0) const;
  // The number of matches that do not overlap.
  size_t Count(std::string_view text) const;
  // Their offsets, in order. A needle of one byte is looked for in one pass.
  Offsets FindAll(std::string_view text) const;

 private:
  string needle_;
  TextEncoding encoding_ = kEncodingUnknown;
  bool byCharacters_ = false;
};

// How many times the byte stands in the text.
size_t CountByte(std::string_view text, char byte);

// Positions from 0, and -1 when there is no match. An empty needle gives `start` as it is, unless the text is empty
// too; otherwise a start before the text counts as its beginning.
int64_t InStrB(int64_t start, const string& text, const string& needle);
// Ignores case, after bringing both texts to one encoding. Positions count characters, except in double-byte text and,
// with `bytePositions`, in UTF-8, where they count bytes.
int64_t InStr(int64_t start, const string& text, const string& needle, bool bytePositions = false);

// InStr with positions from 1, and 0 when there is no match.
inline int64_t InternalInStrText(int64_t start, const string& text, const string& needle, bool bytePositions) {
  return InStr(start - 1, text, needle, bytePositions) + 1;
}
inline int64_t InStrTextBytes(int64_t start, const string& text, const string& needle) {
  return InternalInStrText(start, text, needle, true);
}

}  // namespace duzevu
