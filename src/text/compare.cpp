#include "text/compare.h"

#include "text/characters.h"
#include "text/encodings.h"

namespace duzevu {
namespace {

int CompareIn(TextEncoding encoding, std::string_view a, std::string_view b, bool ignoreCase) {
  if (KeepsShiftState(encoding)) {
    bool lostA, lostB;
    string first = ConvertEncoding({a, encoding}, kEncodingUTF32, &lostA);
    string second = ConvertEncoding({b, encoding}, kEncodingUTF32, &lostB);
    int order = CompareIn(kEncodingUTF32, first.Bytes(), second.Bytes(), ignoreCase);
    // The "?" written for bytes that the encoding cannot read is no "?" of the other text, nor the same character as
    // other such bytes, so texts whose characters agree are told apart by their bytes. The characters come first, as a
    // byte of a shifted run is no letter whose case could be ignored.
    if (order == 0 && (lostA || lostB)) return CompareIn(kEncodingUnknown, a, b, ignoreCase);
    return order;
  }
  return WithReader(encoding, [&](auto reader) { return CompareCharacters(reader, a, b, ignoreCase); });
}

// Returns compare(encoding, a, b) for the bytes of the two texts in an encoding that they share.
template <class Compare>
int CompareReconciled(stringStorage* a, stringStorage* b, Compare compare) {
  if (a == b) return 0;
  if (!a || !b) return a ? 1 : -1;
  TextEncoding common = CommonEncoding(a->encoding, b->encoding, false);
  if (common != kEncodingUnknown &&
      (a->encoding == b->encoding || MeansTheSameIn(common, BytesOf(a->encoding == kEncodingASCII ? a : b)))) {
    return compare(common, BytesOf(a), BytesOf(b));
  }
  string first = a, second = b;
  bool lossy;
  common = ConvertToSameEncoding(&first, &second, &lossy);
  // A failure may leave one side converted, and which one depends on the order of the arguments. The "?" written for
  // bytes that a text's encoding cannot read is no "?" of the other text, so such texts, too, compare by their bytes.
  if (common == kEncodingUnknown || lossy) return compare(kEncodingUnknown, BytesOf(a), BytesOf(b));
  return compare(common, first.Bytes(), second.Bytes());
}

}  // namespace

int UTF8StringCompare(std::string_view a, std::string_view b, bool ignoreCase) {
  return CompareIn(kEncodingUTF8, a, b, ignoreCase);
}

int UCS2StringCompare(std::string_view a, std::string_view b, bool ignoreCase) {
  return CompareIn(kEncodingUTF16, a, b, ignoreCase);
}

}  // namespace duzevu

using namespace duzevu;

int32_t RuntimeStringCompare(stringStorage* a, stringStorage* b) {
  return CompareReconciled(a, b, [](TextEncoding encoding, std::string_view x, std::string_view y) {
    return CompareIn(encoding, x, y, true);
  });
}

int32_t StringStrCompare(stringStorage* a, stringStorage* b, int32_t mode) {
  if (mode == kCompareBytes) {
    int order = BytesOf(a).compare(BytesOf(b));
    return (order > 0) - (order < 0);
  }
  return CompareReconciled(a, b, [mode](TextEncoding encoding, std::string_view x, std::string_view y) {
    bool lettersFirst = !IsUnicode(encoding) && (mode >= kCompareAsDictionary || IsDoubleByte(encoding));
    int order = lettersFirst ? CompareIn(encoding, x, y, true) : 0;
    return order != 0 ? order : CompareIn(encoding, x, y, false);
  });
}
