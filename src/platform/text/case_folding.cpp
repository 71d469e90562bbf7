#include "platform/text/case_folding.h"

#include "platform/text/icu.h"

namespace duzevu {
namespace {

bool IsInUnicode32(UChar32 code) {
  UVersionInfo age;
  IcuCommon().u_charAge(code, age);
  return age[0] < 3 || (age[0] == 3 && age[1] <= 2);
}

}  // namespace

std::vector<CasePair> SimpleCaseFoldings() {
  std::vector<CasePair> pairs;
  for (UChar32 code = 0; code <= 0xFFFF; ++code) {
    // The lunate sigma folded to σ until a later edition gave it a capital of its own.
    UChar32 folded = code == u'ϲ' ? u'σ' : IcuCommon().u_foldCase(code, U_FOLD_CASE_DEFAULT);
    if (folded != code && IsInUnicode32(code) && IsInUnicode32(folded)) {
      pairs.push_back({static_cast<char16_t>(code), static_cast<char16_t>(folded)});
    }
  }
  return pairs;
}

}  // namespace duzevu
