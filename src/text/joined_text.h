// Text joined piece by piece as + joins it, in one buffer, for texts of many pieces such as signatures.

#pragma once

#include <string>
#include <string_view>

#include "text/encodings.h"
#include "text/string.h"

namespace duzevu {

class JoinedText {
 public:
  JoinedText() { bytes_.reserve(64); }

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

  std::string bytes_;
  TextEncoding encoding_ = kEncodingASCII;
};

}  // namespace duzevu
