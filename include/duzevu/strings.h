// The String value as compiled code holds it: a pointer to counted storage, null for the empty string.

#ifndef DUZEVU_STRINGS_H
#define DUZEVU_STRINGS_H

#include "duzevu/api.h"

// The head of the one heap block that holds a text.
struct stringStorage {
  int32_t count;  // references
  // A length byte (at most 255), the text at an even address, and four zero bytes: so the text is at once a C string,
  // a length-prefixed string and a zero-terminated run of 16-bit units.
  uint8_t* buffer;
  uint32_t capacity;
  uint32_t length;  // in bytes, never 0
  uint32_t encoding;
};

// Counted, unchangeable UTF-16 text: how external code takes a String (see external_strings.h).
DUZEVU_OPAQUE(CFStringObject);
typedef CFStringObject* CFStringRef;

// Encoding numbers: base | variant << 16 | format << 26.
#ifdef __cplusplus
enum : uint32_t {
#else
enum {
#endif
  kEncodingMacRoman = 0,
  kEncodingUTF16 = 0x100,  // in host order
  kEncodingASCII = 0x600,
  kEncodingUTF8 = 0x08000100,
  kEncodingUTF32 = 0x0C000100,  // in host order
  kEncodingUTF16BE = 0x10000100,
  kEncodingUTF16LE = 0x14000100,
  kEncodingUTF32BE = 0x18000100,
  kEncodingUTF32LE = 0x1C000100,
  kEncodingUnknown = 0xFFFF  // raw bytes
};

// Add and drop a reference; the last one frees the storage.
DUZEVU_API void RuntimeLockString(stringStorage* text);
DUZEVU_API void RuntimeUnlockString(stringStorage* text);
// The counting of an assignment: locks the new value, then unlocks the old one.
DUZEVU_API void RuntimeLockUnlockStrings(stringStorage* newText, stringStorage* oldText);

// The + operator. Texts in different encodings are first brought to one that holds both.
DUZEVU_API stringStorage* RuntimeAddString(stringStorage* a, stringStorage* b);

#endif
