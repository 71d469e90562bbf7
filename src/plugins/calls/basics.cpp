// References, facts about the program and strings, for plug-ins.

#include "core/objects/delegates.h"
#include "duzevu/exceptions.h"
#include "duzevu/plugin_calls.h"
#include "duzevu/program.h"
#include "loop/background_tasks.h"
#include "text/c_strings.h"
#include "text/encodings.h"
#include "text/slicing.h"

using namespace duzevu;

namespace {

constexpr double kLanguageRelease = 2010.05;
constexpr int32_t kDefaultControlFontSize = 12;

void* a4ptr = nullptr;

string StrippedIf(bool strip, const string& text) { return strip ? StripAmpersand(text) : text; }

}  // namespace

void ZADALockObject(RuntimeObject* object) { RuntimeLockObject(object); }

void ZADAUnlockObject(RuntimeObject* object) { RuntimeUnlockObject(object); }

void ZADALockString(stringStorage* text) { RuntimeLockString(text); }

void ZADAUnlockString(stringStorage* text) { RuntimeUnlockString(text); }

// Arrays and delegates are made otherwise, so no object is made of their classes: an array's class has no size of its
// own, and a delegate made without its code would be called at address zero.
RuntimeObject* PluginNewOfSameClass(RuntimeObject* object) {
  if (!object) return nullptr;
  if (object->classPtr->instanceSize < sizeof(RuntimeObject) || AsDelegate(object)) {
    RaiseNilObjectException();
    return nullptr;
  }
  return RuntimeNewObject(object->classPtr);
}

stringStorage* PluginInterpretConstantValue(stringStorage* text) { return string(text).ExtractStringStorage(); }

double ZADAGetKXVersion() { return kLanguageRelease; }

uint8_t ZADAInDebugMode() { return gDebugBuild; }

int32_t KRVXinRuntime() { return 1; }

void ZADAYieldToKX() { TriggerBackgroundTasks(); }

char** ZADAGetCommandLineForUnix() { return gArgv; }

int32_t PluginDefaultControlFontSize() { return kDefaultControlFontSize; }

void** getA4stackReference() { return &a4ptr; }

stringStorage* ZADABuildString(const void* bytes, int32_t length) {
  return ZADABuildStringWithEncoding(bytes, length, kEncodingUnknown);
}

stringStorage* ZADABuildStringWithEncoding(const void* bytes, int32_t length, uint32_t encoding) {
  return length > 0 ? string::ConstructFromBuffer(bytes, length).Tagged(encoding).ExtractStringStorage() : nullptr;
}

const char* StringGetCString(stringStorage* text) { return string(text).CString(); }

const uint8_t* StringGetPString(stringStorage* text) { return string(text).PString(); }

uint32_t ZADAGetStringEncoding(stringStorage* text) { return string(text).Encoding(); }

void ZADASetStringEncoding(stringStorage* text, uint32_t encoding) {
  if (text) text->encoding = encoding;
}

stringStorage* ZADAConvertString(stringStorage* text, uint32_t encoding) {
  return ConvertEncoding(text, encoding).ExtractStringStorage();
}

uint32_t ZADAGetFontEncoding(const char* fontName) { return GetEncodingFromFont(fontName); }

void ZADAStripAmpersands(stringStorage** slot) {
  if (slot) *slot = StripAmpersand(string::Adopt(*slot)).ExtractStringStorage();
}

void ZADAGetStringSystemStr(stringStorage* text, uint8_t stripAmpersands, uint8_t buffer[256]) {
  if (buffer) pstrcpy(buffer, StrippedIf(stripAmpersands, ConvertToSystemEncoding(text)).PString());
}

CFStringRef ZADAGetStringCFString(stringStorage* text, uint8_t stripAmpersands) {
  return StrippedIf(stripAmpersands, text).CFString();
}
