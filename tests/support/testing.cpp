#include "support/testing.h"

#include <span>

#include "core/arrays/arrays.h"
#include "support/probes.h"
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

namespace {

// The semaphores of the library's probes, which share one section of their own, where the library has them loaded.
std::span<volatile uint16_t> ProbeSemaphores() {
  std::optional<LibrarySection> section = ReadLibrarySection(".probes");
  if (!section) return {};
  return {reinterpret_cast<volatile uint16_t*>(section->address), section->size / sizeof(uint16_t)};
}

}  // namespace

void TracerAttached::Raise(int step) {
  static const std::span<volatile uint16_t> semaphores = ProbeSemaphores();
  if (semaphores.empty()) ADD_FAILURE() << "no probe semaphores found in the library";
  for (volatile uint16_t& semaphore : semaphores) semaphore = semaphore + step;
}

int32_t ReportCatcher::AssertFired(const char*, int32_t, const char* condition, const char* message) {
  reports_.push_back(condition + ": "s + message);
  return 0;
}

}  // namespace duzevu
