/*
 * Carries text between string and the reference-counted CFStringObject, which CFString fills with
 * UTF-16. The free functions accept a null reference as an empty text, and Lock and Unlock keep
 * the count that decides when an object is deleted.
 */
#include "text/cf_string.h"

#include <algorithm>
#include <string>

#include "base/errors.h"
#include "text/encodings.h"
#include "text/fields.h"

namespace duzevu {

string string::ConstructFromCFString(CFStringRef text, TextEncoding encoding) {
  constexpr std::string_view kLossByte = "\xA5";
  if (!text) return {};
  bool lossy;
  string converted = ConvertEncoding(text->text, encoding, &lossy);
  // For a Unicode target the first conversion stands, lossy or not; only other encodings get the
  // slower pass below.
  if (!lossy || IsUnicode(encoding)) return converted;

  // Only character by character can a lost one be told from a real question mark.
  std::string bytes;
  for (const string& character : split(text->text.GetUTF8String(), string())) {
    converted = ConvertEncoding(character, encoding, &lossy);
    // Each lost character becomes the single byte 0xA5: "a", a lost one, "b" gives three bytes.
    bytes += lossy ? kLossByte : converted.Bytes();
  }
  return {bytes, encoding};
}

string string::ConstructFromHFSUniStr255(const HFSUniStr255* name) {
  if (!Verify(name, "unistr")) return {};
  // The length field is capped at the size of the array, so a length of 300 reads only the 255
  // units that exist.
  return ConstructFromUTF16String(name->unicode, std::min<size_t>(name->length, std::size(name->unicode)))
      .GetUTF8String();
}

// Relabels the bytes as `encoding` before converting them, so the argument says how to read them.
// The caller has to release the new object through UnlockCFString.
CFStringRef string::CFString(TextEncoding encoding) const {
  return new CFStringObject{Tagged(encoding).GetUTF16String()};
}

}  // namespace duzevu

using namespace duzevu;

CFStringRef NewCFString(const uint16_t* units, int32_t count) {
  // Null units count as none, whatever `count` says.
  return string::ConstructFromUTF16String(reinterpret_cast<const char16_t*>(units), units ? count : 0).CFString();
}

// Length is in bytes, so six bytes are three units.
int32_t CountCFStringUnits(CFStringRef text) { return text ? text->text.Length() / sizeof(char16_t) : 0; }

// The units belong to the object, so the pointer is good only while a reference keeps it alive.
const uint16_t* GetCFStringUnits(CFStringRef text) {
  return reinterpret_cast<const uint16_t*>(text ? text->text.WString() : kNullWString);
}

void LockCFString(CFStringRef text) {
  if (text) ++text->count;
}

void UnlockCFString(CFStringRef text) {
  if (text && --text->count == 0) delete text;
}

void SwapCFStringLocks(CFStringRef newText, CFStringRef oldText) {
  // Locks before unlocking: if both are one object with a count of 1, the other order would delete
  // it first.
  LockCFString(newText);
  UnlockCFString(oldText);
}

stringStorage* StringFromCFString(CFStringRef text) {
  return string::ConstructFromCFString(text).ExtractStringStorage();
}

CFStringRef StringToCFString(stringStorage* text) { return string(text).CFString(); }

stringStorage* kxString(CFStringRef text) { return StringFromCFString(text); }

// Converts to UTF-8 first, so that the encoding named to CFString is true of the bytes.
CFStringRef stringWithKXString(stringStorage* text) { return string(text).GetUTF8String().CFString(kEncodingUTF8); }
