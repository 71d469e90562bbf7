/*
 * Reaches ICU's two libraries through Needed, and turns UTF-16 into UTF-8 with the common one.
 */
#include "platform/text/icu.h"

namespace duzevu {

const IcuCommonFunctions& IcuCommon() { return Needed<IcuCommonFunctions>(DUZEVU_SONAME_ICU_COMMON, "Unicode text"); }

const IcuLocaleFunctions& IcuLocale() {
  return Needed<IcuLocaleFunctions>(DUZEVU_SONAME_ICU_LOCALE, "Writing dates and numbers in the user's locale");
}

std::string UTF8OfUnits(std::u16string_view units) {
  constexpr UChar32 kReplacement = 0xFFFD;
  // A single unit needs at most three bytes and a surrogate pair four for its two units, so one
  // call has room enough.
  std::string text(units.size() * 3, '\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  IcuCommon().u_strToUTF8WithSub(text.data(), static_cast<int32_t>(text.size()), &length, units.data(),
                                 static_cast<int32_t>(units.size()), kReplacement, nullptr, &status);
  text.resize(U_SUCCESS(status) ? length : 0);
  return text;
}

}  // namespace duzevu
