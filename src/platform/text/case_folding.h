// The fixed table of case foldings that text comparison and map keys use, so that stored orders never change.

#pragma once

#include <vector>

namespace duzevu {

struct CasePair {
  char16_t source;
  char16_t folded;
};

// The simple case foldings among the 16-bit characters of Unicode 3.2, by ascending source. The edition is fixed so
// that stored keys and sorted data keep their meaning when the system learns new letters.
std::vector<CasePair> SimpleCaseFoldings();

}  // namespace duzevu
