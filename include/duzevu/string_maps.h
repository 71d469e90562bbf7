// Maps from text to a word. Keys match in any encoding, ignoring ASCII case.

#ifndef DUZEVU_STRING_MAPS_H
#define DUZEVU_STRING_MAPS_H

#include "duzevu/strings.h"

DUZEVU_OPAQUE(WordMap);
DUZEVU_OPAQUE(WordMapIterator);

// The caller owns a map. Disposing of it (null is allowed) also disposes of the iterators that are left.
DUZEVU_API WordMap* newStringMap(void);
DUZEVU_API void disposeStringMap(WordMap* map);

// Adds the key, or replaces its value.
DUZEVU_API void addStringMapEntry(WordMap* map, stringStorage* key, uintptr_t value);
// The key's value, 0 when it is absent.
DUZEVU_API uintptr_t getStringMapEntry(WordMap* map, stringStorage* key);
// An absent key is ignored.
DUZEVU_API void deleteStringMapEntry(WordMap* map, stringStorage* key);

typedef uint8_t (*StringMapVisitor)(stringStorage* key, uintptr_t value, void* refcon);
// Visits the entries in hash order until the visitor returns False, and returns whether it never did.
DUZEVU_API uint8_t iterateStringMap(WordMap* map, StringMapVisitor visitor, void* refcon);

// An iterator, owned by the caller, that walks in the order of insertion and survives changes to the map.
DUZEVU_API WordMapIterator* getStringMapIterator(WordMap* map);
DUZEVU_API void smDisposeIterator(WordMapIterator* iterator);
// Moves to the first or the next entry, and returns whether there is one.
DUZEVU_API uint8_t smIteratorNext(WordMapIterator* iterator);
// The entry's value and key; 0 and "" when there is no entry.
DUZEVU_API uintptr_t smIteratorValue(WordMapIterator* iterator);
DUZEVU_API stringStorage* smIteratorKey(WordMapIterator* iterator);
// Deletes the entry; smIteratorNext then reaches the one that followed it.
DUZEVU_API void smIteratorDelete(WordMapIterator* iterator);

#endif
