// Between a String and the forms in which external code and Structures hold text. A null pointer reads as empty text.

#ifndef DUZEVU_EXTERNAL_STRINGS_H
#define DUZEVU_EXTERNAL_STRINGS_H

#include "duzevu/strings.h"

// CString and PString. A String made from one is tagged ASCII; one made from a String points into it and lives as long.
DUZEVU_API stringStorage* StringFromCString(const char* text);
DUZEVU_API const char* StringToCString(stringStorage* text);
DUZEVU_API stringStorage* StringFromPString(const uint8_t* text);
DUZEVU_API const uint8_t* StringToPString(stringStorage* text);

// WString: zero-terminated 32-bit characters. StringToWString gives one for each UTF-16 unit, locked once for the
// caller. The lock functions ignore a WString that it did not make.
DUZEVU_API stringStorage* StringFromWString(const wchar_t* text);
DUZEVU_API wchar_t* StringToWString(stringStorage* text);
DUZEVU_API void LockWString(const wchar_t* text);
DUZEVU_API void UnlockWString(const wchar_t* text);
DUZEVU_API void SwapWStringLocks(const wchar_t* newText, const wchar_t* oldText);

// CFStringRef. A new one is locked once for the caller, and its zero-terminated units live as long as it does.
DUZEVU_API CFStringRef NewCFString(const uint16_t* units, int32_t count);
DUZEVU_API int32_t CountCFStringUnits(CFStringRef text);
DUZEVU_API const uint16_t* GetCFStringUnits(CFStringRef text);
DUZEVU_API void LockCFString(CFStringRef text);
DUZEVU_API void UnlockCFString(CFStringRef text);
DUZEVU_API void SwapCFStringLocks(CFStringRef newText, CFStringRef oldText);
// The String is UTF-8. An untagged String is read in the application's encoding.
DUZEVU_API stringStorage* StringFromCFString(CFStringRef text);
DUZEVU_API CFStringRef StringToCFString(stringStorage* text);
// The same for external code, except that an untagged String is read as UTF-8.
DUZEVU_API stringStorage* kxString(CFStringRef text);
DUZEVU_API CFStringRef stringWithKXString(stringStorage* text);

// OSType: four MacRoman characters, the first the most significant. Longer text is cut and shorter text padded with
// zero bytes, but empty text gives '????'.
DUZEVU_API stringStorage* StringFromOSType(uint32_t code);
DUZEVU_API uint32_t StringToOSType(stringStorage* text);

// A whole Structure, and a String field without its trailing zero bytes; both untagged.
DUZEVU_API stringStorage* RuntimeGetStructureContents(const void* structure, int32_t size);
DUZEVU_API stringStorage* RuntimeGetStructureString(const void* base, int32_t offset, int32_t size);
// Cut the text to the field or pad it with zero bytes. The WString form writes UTF-16 and always ends it with a zero.
DUZEVU_API void RuntimeSetStructureString(void* base, int32_t offset, int32_t size, stringStorage* text);
DUZEVU_API void RuntimeSetStructureWString(void* base, int32_t offset, int32_t size, stringStorage* text);

#endif
