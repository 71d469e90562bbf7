#include "text/casing.h"

#include <algorithm>

#include "duzevu/string_functions.h"
#include "text/byte_compare.h"
#include "text/characters.h"

namespace duzevu {
namespace {

// In ASCII and UTF-8 a byte below 0x80 is that ASCII character, and Unicode gives its other case as the ASCII one.
bool IsASCIIEncoding(TextEncoding encoding) { return encoding == kEncodingASCII || IsUTF8(encoding); }

char ChangeASCIICase(char byte, Casing casing) {
  return casing == Casing::kLower ? ASCIIToLower(byte) : ASCIIToUpper(byte);
}

string ChangeASCIICase(std::string_view bytes, TextEncoding encoding, Casing casing) {
  string result = string::AllocateBuffer(bytes.size(), encoding);
  std::ranges::transform(bytes, result.MutableBytes(), [&](char byte) { return ChangeASCIICase(byte, casing); });
  return result;
}

}  // namespace

string ChangeCase(const string& text, Casing casing) {
  std::string_view bytes = text.Bytes();
  if (casing == Casing::kTitle || !IsASCIIEncoding(text.Encoding())) return ChangeCase(bytes, text.Encoding(), casing);
  // ASCII text in which no letter changes is shared, not copied. Words are short, so one pass without a branch to
  // mispredict tells both.
  bool ascii = true, changes = false;
  for (char byte : bytes) {
    ascii &= (byte & 0x80) == 0;
    changes |= ChangeASCIICase(byte, casing) != byte;
  }
  if (!ascii) return ChangeCase(bytes, text.Encoding(), casing);
  return changes ? ChangeASCIICase(bytes, text.Encoding(), casing) : text;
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

stringStorage* StringUCase(stringStorage* text) { return Uppercase(text).ExtractStringStorage(); }

stringStorage* StringLCase(stringStorage* text) { return Lowercase(text).ExtractStringStorage(); }

stringStorage* StringTitleCase(stringStorage* text) { return Titlecase(text).ExtractStringStorage(); }
