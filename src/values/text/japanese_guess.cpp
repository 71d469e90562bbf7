// Telling the three encodings of Japanese apart by the first bytes that only one of them allows.

#include <optional>

#include "text/string.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {
namespace {

constexpr TextEncoding kISO2022JP = 2080, kEUCJP = 2336, kShiftJIS = 2561;

// Each step gives the encoding that it has proven, or nothing while the bytes fit more than one.
class JapaneseGuesser {
 public:
  using Verdict = std::optional<TextEncoding>;

  explicit JapaneseGuesser(std::string_view bytes) : rest_(bytes) {}

  Verdict Guess() {
    Verdict verdict;
    while (!verdict && !rest_.empty()) verdict = Judge(Next());
    return verdict;
  }

 private:
  static constexpr int kEnd = -1, kEscape = 27, kSingleShift = 142;

  static bool In(int byte, int low, int high) { return low <= byte && byte <= high; }
  static bool OnlyShiftJISLead(int byte) { return In(byte, 129, 159) && byte != kSingleShift; }
  static bool OnlyShiftJISTrail(int byte) { return In(byte, 64, 126) || In(byte, 128, 160); }
  static Verdict If(bool proven, TextEncoding encoding) { return proven ? Verdict(encoding) : std::nullopt; }

  int Next() { return rest_.empty() ? kEnd : static_cast<uint8_t>(std::exchange(rest_, rest_.substr(1)).front()); }

  Verdict Judge(int byte) {
    if (byte == kEscape) return AfterEscape();
    if (OnlyShiftJISLead(byte)) return kShiftJIS;
    if (In(byte, 240, 254)) return kEUCJP;
    if (In(byte, 161, 223)) return AfterKana();
    if (byte != kSingleShift && !In(byte, 224, 239)) return std::nullopt;
    int trail = Next();
    if (OnlyShiftJISTrail(trail)) return kShiftJIS;
    return byte == kSingleShift ? If(In(trail, 224, 252), kShiftJIS) : If(In(trail, 253, 254), kEUCJP);
  }

  Verdict AfterEscape() {
    int byte = Next();
    if (byte != '$') return If(byte == 'K', kISO2022JP);
    byte = Next();
    return If(byte == 'B' || byte == '@', kISO2022JP);
  }

  // After a half-width kana of Shift-JIS, which is a lead byte in EUC-JP.
  Verdict AfterKana() {
    int byte = Next();
    if (In(byte, 240, 254)) return kEUCJP;
    if (!In(byte, 224, 239)) return If(In(byte, 0, 159), kShiftJIS);
    for (; byte >= 64; byte = Next()) {
      if (OnlyShiftJISLead(byte)) return kShiftJIS;
      if (In(byte, 253, 254)) return kEUCJP;
    }
    return std::nullopt;
  }

  std::string_view rest_;
};

}  // namespace
}  // namespace duzevu

using namespace duzevu;

TextEncodingObject* guessJapaneseEncoding(stringStorage* text) {
  TextEncoding tag = string(text).Encoding();
  return NewTextEncoding(tag == kEncodingUnknown ? JapaneseGuesser(BytesOf(text)).Guess().value_or(tag) : tag).Detach();
}
