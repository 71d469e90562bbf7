// ICU, loaded when the library first needs it: for a converter, case folding, a host name in another script, a locale's
// symbols or a date in the locale's words. Its common part and its part for locales are two libraries, and each is
// loaded on its own. Only the files of this folder that speak to ICU include this header.

#pragma once

#include <unicode/ucal.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/udat.h>
#include <unicode/uidna.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/processes/needed_library.h"

// clang-format off
#define DUZEVU_ICU_COMMON_FUNCTIONS(X) \
  X(u_charAge) X(u_foldCase) X(u_isWhitespace) X(u_strToUTF8WithSub) X(ucnv_cbFromUWriteUChars) X(ucnv_cbToUWriteUChars) \
  X(ucnv_close) X(ucnv_fromUChars) X(ucnv_getAlias) X(ucnv_getMaxCharSize) X(ucnv_getStandardName) \
  X(ucnv_getStarters) X(ucnv_getType) X(ucnv_open) X(ucnv_reset) X(ucnv_setFromUCallBack) X(ucnv_setToUCallBack) \
  X(ucnv_toUChars) X(ucnv_toUCountPending) X(ucnv_toUnicode) X(uidna_close) X(uidna_nameToASCII_UTF8) \
  X(uidna_openUTS46)
#define DUZEVU_ICU_LOCALE_FUNCTIONS(X) \
  X(ucal_close) X(ucal_open) X(ucal_setGregorianChange) X(udat_applyPattern) X(udat_close) X(udat_format) \
  X(udat_getNumberFormat) X(udat_open) X(udat_parse) X(udat_setCalendar) X(udat_setLenient) X(udat_toPattern) \
  X(unum_close) X(unum_getSymbol) X(unum_open)
// clang-format on

namespace duzevu {

struct IcuCommonFunctions {
  DUZEVU_NEEDED_FUNCTIONS(DUZEVU_ICU_COMMON_FUNCTIONS)
};
struct IcuLocaleFunctions {
  DUZEVU_NEEDED_FUNCTIONS(DUZEVU_ICU_LOCALE_FUNCTIONS)
};

const IcuCommonFunctions& IcuCommon();
const IcuLocaleFunctions& IcuLocale();

struct CloseConverter {
  void operator()(UConverter* converter) const { IcuCommon().ucnv_close(converter); }
};
struct CloseDateFormat {
  void operator()(UDateFormat* format) const { IcuLocale().udat_close(format); }
};
struct CloseNumberFormat {
  void operator()(UNumberFormat* format) const { IcuLocale().unum_close(format); }
};
using ConverterPointer = std::unique_ptr<UConverter, CloseConverter>;
using DateFormatPointer = std::unique_ptr<UDateFormat, CloseDateFormat>;
using NumberFormatPointer = std::unique_ptr<UNumberFormat, CloseNumberFormat>;

// The text that write(buffer, capacity, status) writes, however long; empty when it fails.
template <class Write>
std::u16string IcuText(Write write) {
  std::u16string text(64, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = write(text.data(), static_cast<int32_t>(text.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    text.resize(length);
    status = U_ZERO_ERROR;
    length = write(text.data(), length, &status);
  }
  if (U_FAILURE(status)) return {};
  text.resize(length);
  return text;
}

// An unpaired surrogate becomes U+FFFD.
std::string UTF8OfUnits(std::u16string_view units);

}  // namespace duzevu
