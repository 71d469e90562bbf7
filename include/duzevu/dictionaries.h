// The class Dictionary: a map from variants to variants. Two keys are one when they have the same VariantHash and are
// VariantEqual; either may be Nil. A call whose hash or comparison raises changes nothing.

#ifndef DUZEVU_DICTIONARIES_H
#define DUZEVU_DICTIONARIES_H

#include "duzevu/arrays.h"

DUZEVU_OPAQUE(DictionaryObject);

// The class's run-time record, which the library does not count; null while the program has not made it.
DUZEVU_API RuntimeClass* RuntimeLookupDictionaryClass(void);
// Make the empty table, and empty it entry by entry before dropping it.
DUZEVU_API void dictionaryConstructor(DictionaryObject* self);
DUZEVU_API void dictionaryDestructor(DictionaryObject* self);

// The number of entries.
DUZEVU_API int32_t dictionaryCount(DictionaryObject* self);
// BinCount follows Count until it is set above 0, and again after Clear. Speed does not depend on it.
DUZEVU_API int32_t dictionaryGetBins(DictionaryObject* self);
DUZEVU_API void dictionarySetBins(DictionaryObject* self, intptr_t argument, int32_t count);

// Whether the key has an entry; Lookup gives its value, or else the default.
DUZEVU_API uint8_t dictionaryHasKey(DictionaryObject* self, RuntimeObject* key);
DUZEVU_API RuntimeObject* DictionaryLookup(DictionaryObject* self, RuntimeObject* key, RuntimeObject* defaultValue);
// An entry that exists keeps its place and its first key.
DUZEVU_API void dictionaryValueSetter(DictionaryObject* self, RuntimeObject* key, RuntimeObject* value);
// A missing key raises KeyNotFoundException.
DUZEVU_API RuntimeObject* dictionaryValueGetter(DictionaryObject* self, RuntimeObject* key);
// A missing key raises KeyNotFoundException.
DUZEVU_API void dictionaryRemove(DictionaryObject* self, RuntimeObject* key);
DUZEVU_API void dictionaryRemoveAll(DictionaryObject* self);

// Entries stand in the order in which they came, except that Remove moves the last one into the gap. An index out of
// range raises OutOfBoundsException.
DUZEVU_API RuntimeObject* dictionaryKey(DictionaryObject* self, int32_t index);
DUZEVU_API RuntimeObject* dictionaryValueByIndex(DictionaryObject* self, int32_t index);
DUZEVU_API RuntimeArray* dictionaryKeys(DictionaryObject* self);
DUZEVU_API RuntimeArray* dictionaryValues(DictionaryObject* self);

#endif
