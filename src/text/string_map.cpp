/*
 * Exposes StringMap to C through opaque pointers, with values of one word each that the map stores
 * but never frees.
 */
#include "text/string_map.h"

#include "duzevu/string_maps.h"

namespace duzevu {

// The default constructor applies: 256 bins, and ASCII keys that come back tagged UTF-8.
struct WordMap : StringMap<uintptr_t> {};

namespace {

// A WordMapIterator is only a name that C can use.
StringMapIterator<uintptr_t>* Unwrap(WordMapIterator* iterator) {
  return reinterpret_cast<StringMapIterator<uintptr_t>*>(iterator);
}

// A stored 0 therefore reads the same as a missing key.
uintptr_t ValueOrZero(const uintptr_t* value) { return value ? *value : 0; }

}  // namespace
}  // namespace duzevu

using namespace duzevu;

WordMap* newStringMap() { return new WordMap; }

// Also deletes the iterators still open on the map, so none may be disposed of afterwards.
void disposeStringMap(WordMap* map) { delete map; }

void addStringMapEntry(WordMap* map, stringStorage* key, uintptr_t value) { map->AddEntry(key, value); }

uintptr_t getStringMapEntry(WordMap* map, stringStorage* key) { return ValueOrZero(map->GetEntry(key)); }

void deleteStringMapEntry(WordMap* map, stringStorage* key) { map->DeleteEntry(key); }

// The visitor may delete the entry it is given, but not the next in its bin, which is already
// held. The key is borrowed for the call.
uint8_t iterateStringMap(WordMap* map, StringMapVisitor visitor, void* refcon) {
  return map->Iterate([&](const string& key, uintptr_t value) { return visitor(key.get(), value, refcon); });
}

WordMapIterator* getStringMapIterator(WordMap* map) { return reinterpret_cast<WordMapIterator*>(map->NewIterator()); }

void smDisposeIterator(WordMapIterator* iterator) { delete Unwrap(iterator); }

uint8_t smIteratorNext(WordMapIterator* iterator) { return Unwrap(iterator)->Next(); }

uintptr_t smIteratorValue(WordMapIterator* iterator) { return ValueOrZero(Unwrap(iterator)->Value()); }

// The caller owns the returned reference; null before the first smIteratorNext.
stringStorage* smIteratorKey(WordMapIterator* iterator) { return Unwrap(iterator)->Key().ExtractStringStorage(); }

void smIteratorDelete(WordMapIterator* iterator) { Unwrap(iterator)->Delete(); }
