// Conversion between text encodings: ICU first, then tables of the library's own for a few single-byte encodings that
// no dependency has, and iconv for the few that only it knows.

#pragma once

#include <array>
#include <bitset>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/text_encoding.h"

namespace duzevu {

struct TranscodedText {
  std::string bytes;
  bool lossy = false;  // a "?" stands for each character that the target lacks and for each malformed sequence
};

// Converts whole texts between one pair of encodings; nothing carries over from one text to the next.
class Transcoder {
 public:
  // Through ICU and the library's tables, or iconv for the encodings that only it knows; null when neither has both.
  static std::unique_ptr<Transcoder> Open(TextEncoding source, TextEncoding target);
  virtual ~Transcoder() = default;

  // Nothing when the converter fails outright.
  virtual std::optional<TranscodedText> Convert(std::string_view bytes) = 0;
};

// The registered name of an encoding that ICU has a table for, or null; and back from any of its aliases.
const char* InternetNameOfEncoding(TextEncoding encoding);
TextEncoding EncodingOfInternetName(std::string_view name);

// Where the characters of an encoding begin and end.
struct CharacterForms {
  // For each byte, how many more belong to a character that starts with it: all 0 in a single-byte encoding.
  std::array<uint8_t, 256> trailBytes{};
  // For each byte that has trail bytes, those that the converter reads as its second: after any other the first byte
  // stands alone, as a malformed character, and the next one starts a character of its own.
  std::array<std::bitset<256>, 256> secondBytes{};
  // Those that it reads as the third of a character of three bytes (EUC-JP's JIS X 0212).
  std::bitset<256> thirdBytes;
  // Whether a digit after a byte that has trail bytes makes the character four bytes long, as in GB18030.
  bool digitOpensFourBytes = false;
  // Whether what a byte means depends on the escapes or shifts before it, as in ISO-2022-JP and UTF-7: then no
  // sequence of bytes is a character by itself, and the trail bytes are all 0.
  bool keepsShiftState = false;
};
CharacterForms DescribeCharacterForms(TextEncoding encoding);

// iconv's name for the encoding, or null. The unknown encoding stands for the system's.
const char* TextEncodingToIconvName(TextEncoding encoding);

// Nothing when iconv lacks one of the encodings.
std::optional<TranscodedText> TranscodeWithIconv(std::string_view bytes, TextEncoding source, TextEncoding target);

}  // namespace duzevu
