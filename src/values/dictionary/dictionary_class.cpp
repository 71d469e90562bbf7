// The class Dictionary. A call that takes a key holds the dictionary once the key's own methods are about to run,
// because they may drop the program's last reference to it.

#include "values/dictionary/dictionary_class.h"

#include "core/arrays/arrays.h"
#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "core/exceptions/exception_classes.h"
#include "core/objects/objects.h"
#include "values/dictionary/text_keys.h"
#include "values/variants/variant.h"

namespace duzevu {
namespace {

using Outcome = Dictionary::Outcome;
using Column = Ref<> Dictionary::Entry::*;

void RaiseIfMissing(Outcome outcome) {
  if (outcome == Outcome::kMissing) RaiseExceptionClass(KeyNotFoundExceptionClass());
}

// use(the outcome of finding `key`), with `*value` set when it was found. What a search that runs program code needs,
// the dictionary and `borrowed` among it, is held until `use` has run, out of line, so that a search of a String key
// among String keys takes no frame for it; a key of another kind goes there at once.
template <class Use>
[[gnu::noinline]] auto WithFoundHeld(DictionaryObject* self, RuntimeObject* key, RuntimeObject** value,
                                     RuntimeObject* borrowed, Use use) {
  Dictionary::Holds holds(AsObject(self), borrowed);
  return use(self->table->FindByKey(key, value, &holds));
}
template <class Use>
[[gnu::always_inline]] inline auto WithFound(DictionaryObject* self, RuntimeObject* key, RuntimeObject** value,
                                             RuntimeObject* borrowed, Use use) {
  if (IsStringBox(key)) {
    if (Outcome outcome = self->table->FindWithoutCode(key, value); outcome != Outcome::kNeedsCode) return use(outcome);
  }
  return WithFoundHeld(self, key, value, borrowed, use);
}

RuntimeObject* CellAt(DictionaryObject* self, Column column, int32_t index) {
  if (index >= 0 && index < dictionaryCount(self)) return Retained(self->table->Entries()[index].*column);
  RaiseOutOfBoundsException();
  return nullptr;
}

RuntimeArray* WholeColumn(DictionaryObject* self, Column column) {
  auto array = NewArray(kArrayObject, dictionaryCount(self));
  if (!array) return nullptr;
  int32_t index = 0;
  for (const Dictionary::Entry& entry : self->table->Entries()) SetElement(array.get(), index++, entry.*column);
  return array.Detach();
}

}  // namespace

ObjectDefinition* DictionaryClass() {
  return DefineClass<DictionaryObject>("Dictionary", [](auto& table) {
    auto key = Param("key", VariantClass);
    table.Initializer(LINK(dictionaryConstructor));
    table.Finalizer(LINK(dictionaryDestructor));
    table.Property("Count", integerType, LINK(dictionaryCount));
    table.Property("BinCount", integerType, LINK(dictionaryGetBins), LINK(dictionarySetBins));
    table.Sub("Clear", LINK(dictionaryRemoveAll));
    table.Function("HasKey", booleanType, LINK(dictionaryHasKey), key);
    table.Function("Key", VariantClass, LINK(dictionaryKey), Param("index", integerType));
    table.Sub("Remove", LINK(dictionaryRemove), key);
    table.Function("Value", VariantClass, LINK(dictionaryValueGetter), LINK(dictionaryValueSetter), key);
    table.Function("Lookup", VariantClass, LINK(DictionaryLookup), key, Param("defaultValue", VariantClass));
    table.Function("Values", ArrayOf(VariantClass), LINK(dictionaryValues));
    table.Function("Keys", ArrayOf(VariantClass), LINK(dictionaryKeys));
    // Compiled code reaches these by name, though they are no members.
    RegisterLinkName(LINK(RuntimeLookupDictionaryClass));
    RegisterLinkName(LINK(dictionaryValueByIndex));
  });
}

}  // namespace duzevu

using namespace duzevu;

RuntimeClass* RuntimeLookupDictionaryClass() { return LookupObjectDefinition(DictionaryClass()); }

void dictionaryConstructor(DictionaryObject* self) { self->table.emplace(); }

void dictionaryDestructor(DictionaryObject* self) {
  // A value's destructor that still knows this dictionary finds it empty, and not half destroyed.
  while (self->table && dictionaryCount(self) > 0) self->table->Clear();
  DestroyMembersLast(self);
}

int32_t dictionaryCount(DictionaryObject* self) { return self->table->Entries().size(); }

int32_t dictionaryGetBins(DictionaryObject* self) { return self->table->BinCount(); }

void dictionarySetBins(DictionaryObject* self, intptr_t, int32_t count) { self->table->ResizeBinArray(count); }

uint8_t dictionaryHasKey(DictionaryObject* self, RuntimeObject* key) {
  RuntimeObject* value;
  return WithFound(self, key, &value, nullptr, [](Outcome outcome) { return outcome == Outcome::kFound; });
}

RuntimeObject* DictionaryLookup(DictionaryObject* self, RuntimeObject* key, RuntimeObject* defaultValue) {
  RuntimeObject* value = defaultValue;
  return WithFound(self, key, &value, defaultValue, [&](Outcome outcome) -> RuntimeObject* {
    return outcome == Outcome::kRaised ? nullptr : RetainedInline(value);
  });
}

RuntimeObject* dictionaryValueGetter(DictionaryObject* self, RuntimeObject* key) {
  RuntimeObject* value = nullptr;
  return WithFound(self, key, &value, nullptr, [&](Outcome outcome) {
    RaiseIfMissing(outcome);
    return Retained(value);
  });
}

namespace {
// A Store that may run program code, with the dictionary held; out of line, as WithFoundHeld is.
[[gnu::noinline]] void StoreHeld(DictionaryObject* self, RuntimeObject* key, RuntimeObject* value) {
  Dictionary::Holds holds(AsObject(self));
  self->table->Store(key, value, &holds);
}
}  // namespace

void dictionaryValueSetter(DictionaryObject* self, RuntimeObject* key, RuntimeObject* value) {
  // The entry found last is found again without running program code, so nothing borrowed can go away.
  if (!IsStringBox(key) || !self->table->ReplaceFound(key, value)) StoreHeld(self, key, value);
}

void dictionaryRemove(DictionaryObject* self, RuntimeObject* key) { RaiseIfMissing(Ref(self)->table->Remove(key)); }

void dictionaryRemoveAll(DictionaryObject* self) { self->table->Clear(); }

RuntimeObject* dictionaryKey(DictionaryObject* self, int32_t index) {
  return CellAt(self, &Dictionary::Entry::key, index);
}

RuntimeObject* dictionaryValueByIndex(DictionaryObject* self, int32_t index) {
  return CellAt(self, &Dictionary::Entry::value, index);
}

RuntimeArray* dictionaryKeys(DictionaryObject* self) { return WholeColumn(self, &Dictionary::Entry::key); }

RuntimeArray* dictionaryValues(DictionaryObject* self) { return WholeColumn(self, &Dictionary::Entry::value); }
