// Text joined piece by piece as + joins it, in one buffer, for texts of many pieces such as signatures.

#pragma once

#include <array>
#include <memory_resource>
#include <string>
#include <string_view>

#include "text/encodings.h"
#include "text/string.h"

namespace duzevu {

class JoinedText {
 public:
  JoinedText() { bytes_.reserve(kInlineBytes / 2); }
  JoinedText(const JoinedText&) = delete;
  JoinedText& operator=(const JoinedText&) = delete;

  // Bytes of ASCII, such as a literal.
  void Append(const char* ascii) { Append(std::string_view(ascii), kEncodingASCII); }
  void Append(std::string_view ascii) { Append(ascii, kEncodingASCII); }
  void Append(const string& piece) {
    if (!piece.IsEmpty()) Append(piece.Bytes(), piece.Encoding());
  }

  string Take() const { return string(bytes_, encoding_); }

 private:
  // A piece is copied until two encodings meet that only a conversion reconciles; then + joins the two.
  void Append(std::string_view piece, TextEncoding encoding) {
    if (bytes_.empty()) {
      encoding_ = encoding;
    } else if (encoding != encoding_) {
      TextEncoding common = CommonEncoding(encoding_, encoding, false);
      if (common == kEncodingUnknown && encoding_ != kEncodingUnknown && encoding != kEncodingUnknown) {
        string joined = Take() + string(piece, encoding);
        bytes_ = joined.Bytes();
        encoding_ = joined.Encoding();
        return;
      }
      encoding_ = common;
    }
    bytes_ += piece;
  }

  // Most texts fit on the stack, so joining one costs no allocation but that of the result.
  static constexpr size_t kInlineBytes = 256;
  std::array<std::byte, kInlineBytes> inline_;
  std::pmr::monotonic_buffer_resource arena_{inline_.data(), inline_.size()};
  std::pmr::string bytes_{&arena_};
  TextEncoding encoding_ = kEncodingASCII;
};

}  // namespace duzevu
