#include "support/testing.h"

#include "core/arrays/arrays.h"
#include "text/encodings.h"

namespace duzevu {

string Text(std::string_view utf8, TextEncoding encoding) {
  // A fresh copy, so that no test finds its text shared with the last conversion.
  return {ConvertEncoding(string(utf8, kEncodingUTF8), encoding).Bytes(), encoding};
}

std::string UTF8Of(const string& text) {
  return std::string(text.Encoding() == kEncodingASCII ? text.Bytes() : text.GetUTF8String().Bytes());
}

std::vector<std::string> TextsOf(RuntimeArray* array) {
  std::vector<std::string> texts;
  for (int32_t i = 0; i < ElementCount(array); ++i) texts.push_back(UTF8Of(GetElement<string>(array, i)));
  return texts;
}

int32_t ReportCatcher::AssertFired(const char*, int32_t, const char* condition, const char* message) {
  reports_.push_back(condition + ": "s + message);
  return 0;
}

}  // namespace duzevu
