// The small services that plug-ins call: references, facts about the program, and strings.

#ifndef DUZEVU_PLUGIN_CALLS_H
#define DUZEVU_PLUGIN_CALLS_H

#include "duzevu/objects.h"

typedef struct KRVXrect {
  int16_t top, left, bottom, right;
} KRVXrect;

// ---- References. Nil is ignored. ----

// Add and drop a reference; the last one frees.
DUZEVU_API void ZADALockObject(RuntimeObject* object);
DUZEVU_API void ZADAUnlockObject(RuntimeObject* object);
DUZEVU_API void ZADALockString(stringStorage* text);
DUZEVU_API void ZADAUnlockString(stringStorage* text);
// A new object of the same class.
DUZEVU_API RuntimeObject* PluginNewOfSameClass(RuntimeObject* object);
// The text as it is.
DUZEVU_API stringStorage* PluginInterpretConstantValue(stringStorage* text);

// ---- The running program ----

// The release of the language that the library serves.
DUZEVU_API double ZADAGetKXVersion(void);
// Whether this is a debug build.
DUZEVU_API uint8_t ZADAInDebugMode(void);
// 1: this is a program, not the development environment.
DUZEVU_API int32_t KRVXinRuntime(void);
// Runs the background tasks that are due, and so lets other threads run.
DUZEVU_API void ZADAYieldToKX(void);
// The process's arguments, ending in null: the library's own array, borrowed.
DUZEVU_API char** ZADAGetCommandLineForUnix(void);
// 12.
DUZEVU_API int32_t PluginDefaultControlFontSize(void);
// One word that the library keeps for plug-ins and never looks at.
DUZEVU_API void** getA4stackReference(void);

// ---- Strings ----

// A copy of the bytes, untagged or tagged.
DUZEVU_API stringStorage* ZADABuildString(const void* bytes, int32_t length);
DUZEVU_API stringStorage* ZADABuildStringWithEncoding(const void* bytes, int32_t length, uint32_t encoding);
// These point into the text and live as long. Never null.
DUZEVU_API const char* StringGetCString(stringStorage* text);
DUZEVU_API const uint8_t* StringGetPString(stringStorage* text);

// The empty string is ASCII.
DUZEVU_API uint32_t ZADAGetStringEncoding(stringStorage* text);
// Changes the tag and not the bytes, for everyone who holds the text.
DUZEVU_API void ZADASetStringEncoding(stringStorage* text, uint32_t encoding);
// A new text of the same characters in the encoding.
DUZEVU_API stringStorage* ZADAConvertString(stringStorage* text, uint32_t encoding);
// The encoding of the font's script.
DUZEVU_API uint32_t ZADAGetFontEncoding(const char* fontName);

// Replaces the slot's text by one without the ampersands that mark a menu accelerator.
DUZEVU_API void ZADAStripAmpersands(stringStorage** slot);
// Writes a length byte and at most 255 bytes of the text, in the system encoding.
DUZEVU_API void ZADAGetStringSystemStr(stringStorage* text, uint8_t stripAmpersands, uint8_t buffer[256]);
// The caller releases the result.
DUZEVU_API CFStringRef ZADAGetStringCFString(stringStorage* text, uint8_t stripAmpersands);

#endif
