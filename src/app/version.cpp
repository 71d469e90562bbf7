// The version properties of the application, from its bundle's keys.

#include <algorithm>
#include <array>
#include <charconv>

#include "duzevu/application.h"
#include "platform/desktop/bundle.h"
#include "text/encodings.h"

namespace duzevu {
namespace {

// Serves version numbers, parsed once from CFBundleVersion and then kept, and two version strings,
// which are read from the bundle at each call. The enumerators are both the indexes that callers
// pass and the order in which the parser fills its fields.
enum VersionField { kMajor, kMinor, kBug, kStage, kNonRelease, kFieldCount };
using Version = std::array<int32_t, kFieldCount>;

constexpr int32_t kFinalStage = 3;

// Every character that is no digit moves on to the next field.
Version ParseVersion(std::string_view text) {
  Version version = {};
  version[kStage] = kFinalStage;
  // "2.5b7" gives 2, 5 and 7; the text is then used up, so the stage stays 3 and the last field 0.
  for (int32_t& field : version) {
    std::string_view digits = text.substr(0, text.find_first_not_of("0123456789"));
    // With no digits to read, from_chars leaves the field alone, which is what preserves the
    // preset stage.
    std::from_chars(digits.begin(), digits.end(), field);
    text.remove_prefix(std::min(digits.size() + 1, text.size()));
  }
  return version;
}

int32_t MacNonIDEIntVer(intptr_t index) {
  static const Version version = [] {
    std::optional<std::string> text = MainBundleText("CFBundleVersion");
    // Without the key every field is 0, the stage included.
    return text ? ParseVersion(*text) : Version();
  }();
  return index >= 0 && index < kFieldCount ? version[index] : -1;
}

}  // namespace
}  // namespace duzevu

using namespace duzevu;

int32_t AppIntegerVersionStuffGetter(RuntimeObject*, intptr_t index) { return MacNonIDEIntVer(index); }

stringStorage* AppStringVersionStuffGetter(RuntimeObject*, intptr_t index) {
  constexpr const char* kKeys[] = {"CFBundleShortVersionString", "CFBundleGetInfoString"};
  if (index < 0 || index >= std::ssize(kKeys)) return nullptr;
  // A missing key gives empty text, whereas an index out of range gives null.
  return ConvertToSystemEncoding(string(MainBundleText(kKeys[index]).value_or(""), kEncodingUTF8))
      .ExtractStringStorage();
}
