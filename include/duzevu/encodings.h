// Encodings as objects: the classes TextEncoding and TextConverter, and the Encodings module. Nothing here raises; an
// unknown name or pair gives Nil, and a conversion that cannot be made gives "".

#ifndef DUZEVU_ENCODINGS_H
#define DUZEVU_ENCODINGS_H

#include "duzevu/objects.h"

DUZEVU_OPAQUE(TextEncodingObject);
DUZEVU_OPAQUE(TextConverterObject);

// ---- Between objects and encoding numbers. Nil stands for kEncodingUnknown. ----

// The object's number.
DUZEVU_API uint32_t GetEncodingFromTEObject(TextEncodingObject* encoding);
// The one shared object for the number.
DUZEVU_API TextEncodingObject* GetEncodingObjectFromCode(uint32_t code);

// ---- Global functions ----

// Encoding: the text's tag.
DUZEVU_API TextEncodingObject* StringGetEncoding(stringStorage* text);
// DefineEncoding: the same bytes under another tag.
DUZEVU_API stringStorage* StringSetEncoding(stringStorage* text, TextEncodingObject* encoding);
// ConvertEncoding: the same characters in other bytes.
DUZEVU_API stringStorage* StringConvertEncoding(stringStorage* text, TextEncodingObject* encoding);

// A new object, by the parts of its number, by a font's name, or by a name such as "ISO-8859-1".
DUZEVU_API TextEncodingObject* getTextEncoding(int32_t base, int32_t variant, int32_t format);
DUZEVU_API TextEncodingObject* getFontTextEncoding(stringStorage* fontName);
DUZEVU_API TextEncodingObject* getInternetTextEncoding(stringStorage* name);
// The tag of tagged text; for raw bytes ISO-2022-JP, EUC-JP or Shift-JIS, or Nil when they do not tell.
DUZEVU_API TextEncodingObject* guessJapaneseEncoding(stringStorage* text);

// ---- TextEncoding ----

// The parts of the number, and the encoding's name.
DUZEVU_API int32_t textEncodingBaseGetter(TextEncodingObject* self, intptr_t unused);
DUZEVU_API int32_t textEncodingVariantGetter(TextEncodingObject* self, intptr_t unused);
DUZEVU_API int32_t textEncodingFormatGetter(TextEncodingObject* self, intptr_t unused);
DUZEVU_API stringStorage* textEncodingInternetName(TextEncodingObject* self, intptr_t unused);
// One character: a Unicode code point, or for any other encoding the character's bytes as a number.
DUZEVU_API stringStorage* TextEncodingChr(TextEncodingObject* self, int32_t codePoint);
// Whether both have the same number.
DUZEVU_API uint8_t TextEncodingEquals(TextEncodingObject* self, TextEncodingObject* other);
// Whether the bytes are well-formed in the encoding.
DUZEVU_API uint8_t TextEncodingIsValidData(TextEncodingObject* self, stringStorage* data);

// ---- TextConverter ----

// A new converter between the two; Nil when either is Nil or no converter knows the pair.
DUZEVU_API TextConverterObject* getTextConverter(TextEncodingObject* source, TextEncodingObject* target);
// Reads the bytes in the source encoding, whatever their tag.
DUZEVU_API stringStorage* textConverterConvert(TextConverterObject* self, stringStorage* text);
// Each text is converted whole, so there is never any state to clear.
DUZEVU_API void textConverterClear(TextConverterObject* self);
// Closes the converter.
DUZEVU_API void textConverterDestructor(TextConverterObject* self);

// ---- The Encodings module ----

// The named encodings are rows 1 to 95; row 96, which is not counted, is the system's. Any other row gives Nil.
DUZEVU_API int32_t EncodingsCount(void);
DUZEVU_API TextEncodingObject* EncodingsGetter(int32_t row);
// Counts from 0.
DUZEVU_API TextEncodingObject* EncodingsGetFromIndex(int32_t index);
// GetEncodingObjectFromCode.
DUZEVU_API TextEncodingObject* EncodingsGetFromCode(int32_t code);

#endif
