/*
 * Compares byte strings under two rules of folding. Texts of equal length are walked one code unit
 * at a time by CompareUnits, which folds ASCII letters alone, while CompareBytes takes texts of
 * different lengths through the MacRoman table behind utoupper. The order across lengths therefore
 * differs from the order within one length.
 */
#include "text/byte_compare.h"

#include <algorithm>
#include <array>

#include "base/byte_order.h"

namespace duzevu {
namespace {

// Built at compile time. Bytes without a capital map to themselves. Most pairs stay above 0x7F, as
// 0x8A to 0x80, but 0xF5, the dotless i, maps to the plain I, 0x49.
constexpr auto kMacRomanCapitals = [] {
  constexpr uint8_t kPairs[][2] = {
      {0x87, 0xE7}, {0x88, 0xCB}, {0x89, 0xE5}, {0x8A, 0x80}, {0x8B, 0xCC}, {0x8C, 0x81}, {0x8D, 0x82}, {0x8E, 0x83},
      {0x8F, 0xE9}, {0x90, 0xE6}, {0x91, 0xE8}, {0x92, 0xEA}, {0x93, 0xED}, {0x94, 0xEB}, {0x95, 0xEC}, {0x96, 0x84},
      {0x97, 0xEE}, {0x98, 0xF1}, {0x99, 0xEF}, {0x9A, 0x85}, {0x9B, 0xCD}, {0x9C, 0xF2}, {0x9D, 0xF4}, {0x9E, 0xF3},
      {0x9F, 0x86}, {0xBE, 0xAE}, {0xBF, 0xAF}, {0xCF, 0xCE}, {0xD8, 0xD9}, {0xF5, 0x49},
  };
  std::array<uint8_t, 256> capitals{};
  for (int byte = 0; byte < 256; ++byte) capitals[byte] = ASCIIToUpper(byte);
  // Has to follow the loop above, which writes all 256 entries and would undo the pairs.
  for (auto [small, capital] : kPairs) capitals[small] = capital;
  return capitals;
}();

// The texts have one length, a multiple of the unit's size.
template <class Unit>
int CompareUnits(std::string_view a, std::string_view b, bool ignoreCase, bool bigEndian) {
  auto unitAt = [&](const char* bytes) {
    Unit unit = bigEndian ? LoadBigEndian<Unit>(bytes) : LoadLittleEndian<Unit>(bytes);
    return ignoreCase ? ASCIIToLower(unit) : unit;
  };
  for (size_t i = 0; i < a.size(); i += sizeof(Unit)) {
    Unit x = unitAt(&a[i]), y = unitAt(&b[i]);
    // Compared and not subtracted, since an unsigned difference would wrap.
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace

uint8_t utoupper(uint8_t byte) { return kMacRomanCapitals[byte]; }

bool EqualFoldingASCII(std::string_view a, std::string_view b) { return CompareUnits<uint8_t>(a, b, true, false) == 0; }

int CompareBytes(std::string_view a, std::string_view b, bool ignoreCase, TextEncoding encoding) {
  if (a.size() == b.size()) {
    int unitSize = CodeUnitSize(encoding);
    // A text that ends in a partial unit, such as five bytes of UTF-16, goes on to the comparison
    // by bytes, so no load passes its end.
    if (unitSize == 2 && a.size() % 2 == 0) return CompareUnits<uint16_t>(a, b, ignoreCase, IsBigEndian(encoding));
    if (unitSize == 4 && a.size() % 4 == 0) return CompareUnits<uint32_t>(a, b, ignoreCase, IsBigEndian(encoding));
    return ignoreCase ? CompareUnits<uint8_t>(a, b, true, false) : a.compare(b);
  }
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    // As signed bytes, 0x80 and above are negative: 0xE9 is -23 and sorts before "A", 65.
    int8_t x = ignoreCase ? utoupper(a[i]) : a[i], y = ignoreCase ? utoupper(b[i]) : b[i];
    if (x != y) return x < y ? -1 : 1;
  }
  // One text is the start of the other here, and the shorter comes first. The lengths differ, so 0
  // is impossible.
  return a.size() < b.size() ? -1 : 1;
}

bool ContainsOnlyLowBytes(std::string_view bytes) {
  constexpr uint64_t kTopBits = 0x8080808080808080;
  for (; bytes.size() >= sizeof kTopBits; bytes.remove_prefix(sizeof kTopBits)) {
    if (LoadLittleEndian<uint64_t>(bytes.data()) & kTopBits) return false;
  }
  // Tests the last bytes, seven at most, that do not fill a word.
  return std::ranges::none_of(bytes, [](char byte) { return byte & 0x80; });
}

}  // namespace duzevu
