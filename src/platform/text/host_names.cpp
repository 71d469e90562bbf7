#include "platform/text/host_names.h"

#include <algorithm>

#include "platform/text/icu.h"

namespace duzevu {
namespace {

// A domain name has at most 253 characters, and a trailing dot. What the rules map to nothing makes a longer text
// possible, but not one this long.
constexpr size_t kLongestASCIIName = 254;
constexpr size_t kLongestText = 1 << 16;

struct CloseIDNA {
  void operator()(UIDNA* idna) const { IcuCommon().uidna_close(idna); }
};

// The current rules, which keep letters such as ß that the first ones mapped to others.
const UIDNA* TheRules() {
  static const std::unique_ptr<UIDNA, CloseIDNA> rules = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* made = IcuCommon().uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI, &status);
    return std::unique_ptr<UIDNA, CloseIDNA>(U_SUCCESS(status) ? made : nullptr);
  }();
  return rules.get();
}

}  // namespace

std::optional<std::string> ASCIIHostName(std::string_view utf8) {
  if (std::ranges::all_of(utf8, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; })) {
    return std::string(utf8);
  }
  const UIDNA* rules = utf8.size() <= kLongestText ? TheRules() : nullptr;
  if (!rules) return std::nullopt;
  std::string ascii(kLongestASCIIName, '\0');
  UErrorCode status = U_ZERO_ERROR;
  UIDNAInfo info = UIDNA_INFO_INITIALIZER;
  int32_t length = IcuCommon().uidna_nameToASCII_UTF8(rules, utf8.data(), static_cast<int32_t>(utf8.size()),
                                                      ascii.data(), static_cast<int32_t>(ascii.size()), &info, &status);
  if (U_FAILURE(status) || info.errors != 0) return std::nullopt;
  ascii.resize(length);
  return ascii;
}

}  // namespace duzevu
