#include "text/unicode.h"

#include <array>
#include <ranges>

#include "base/placement.h"
#include "platform/text/case_folding.h"

namespace duzevu {
namespace {

// Indexed by character. 0 stands for "no other case", so that the pages without letters are never touched.
using CaseMap = std::array<char16_t, 0x10000>;
DUZEVU_SPARSE_STATIC CaseMap sUpper;
DUZEVU_SPARSE_STATIC CaseMap sLower;

void FillCaseMaps() {
  std::vector<CasePair> pairs = SimpleCaseFoldings();
  // Of the characters that fold alike the first is the capital, except in Greek.
  for (auto [source, folded] : std::views::reverse(pairs)) {
    sLower[source] = folded;
    sUpper[folded] = source;
  }
  sUpper[u'ι'] = u'Ι';
  sUpper[u'μ'] = u'Μ';
  sUpper[u'ς'] = u'Σ';
}

uint32_t LookUp(const CaseMap& map, uint32_t code) {
  if (sLower['A'] == 0) [[unlikely]] {
    FillCaseMaps();
  }
  return code < map.size() && map[code] ? map[code] : code;
}

}  // namespace

uint32_t NonASCIIToUpper(uint32_t code) { return LookUp(sUpper, code); }

uint32_t NonASCIIToLower(uint32_t code) { return LookUp(sLower, code); }

}  // namespace duzevu
