#include "core/objects/classes.h"

#include <algorithm>

#include "base/code.h"
#include "base/errors.h"
#include "base/memory.h"
#include "core/objects/objects.h"
#include "duzevu/exceptions.h"

namespace duzevu {
namespace {

RuntimeClass* sClassList = nullptr;
ClassDestructionObserver* sObservers = nullptr;

// The texts that a class's inheritable rows hold.
void ForEachMemberText(RuntimeClass* objectClass, void (*action)(stringStorage*)) {
  for (RuntimeMethod& row : RowsOf(objectClass->methods)) action(row.name), action(row.signature);
  for (RuntimeEvent& row : RowsOf(objectClass->events)) action(row.name);
  for (RuntimeProperty& row : RowsOf(objectClass->properties)) action(row.name), action(row.typeCode);
}

// Gives a table its rows at `place`, and returns where the next table starts.
template <class Table>
void* PlaceTable(Table& table, int32_t count, void* place) {
  table = {count, static_cast<decltype(table.rows)>(place)};
  return table.rows + count;
}

void InheritRows(RuntimeClass* out, RuntimeClass* base) {
  Require(out->methods.count >= base->methods.count, "out->methods.count >= base->methods.count");
  Require(out->interfaceCount >= base->interfaceCount, "out->interfaceCount >= base->interfaceCount");
  Require(out->events.count >= base->events.count, "out->events.count >= base->events.count");
  Require(out->properties.count >= base->properties.count, "out->properties.count >= base->properties.count");
  std::ranges::copy(RowsOf(base->methods), out->methods.rows);
  std::ranges::copy(InterfacesOf(base), InterfacesOf(out).data());
  std::ranges::copy(RowsOf(base->events), out->events.rows);
  std::ranges::copy(RowsOf(base->properties), out->properties.rows);
  ForEachMemberText(base, RuntimeLockString);
}

template <class Row>
Row* NewTable(int32_t count) {
  if (count <= 0) return nullptr;
  auto* rows = static_cast<Row*>(TryAllocateZeroed(count * sizeof(Row)));
  if (!rows) RaiseAllocationFailure();
  return rows;
}

bool DescendsFrom(RuntimeClass* descendant, RuntimeClass* ancestor) {
  while (descendant && descendant != ancestor) descendant = descendant->superclass;
  return descendant;
}

// Automation objects only learn their true class at run time, so any of them passes as a direct subclass.
bool IsAutomationCast(RuntimeClass* from, RuntimeClass* to) {
  return to->superclass && string(from->name).Matches("OLEObject") && string(to->superclass->name).Matches("OLEObject");
}

}  // namespace

RuntimeClass* FindClassByName(const string& name) {
  // Texts of one encoding and different lengths never compare equal, which spares most comparisons.
  TextEncoding wantedEncoding = name.Encoding();
  int32_t wantedLength = name.Length();
  auto matches = [&](stringStorage* other) {
    int32_t length = other ? other->length : 0;
    TextEncoding encoding = other ? other->encoding : kEncodingASCII;
    if (encoding == wantedEncoding && length != wantedLength) return false;
    return name.Compare(other) == 0;
  };
  RuntimeClass* candidate = sClassList;
  while (candidate && !matches(candidate->name)) candidate = candidate->next;
  return candidate;
}

RuntimeInterface* FindInterfaceEntry(RuntimeClass* objectClass, RuntimeClass* interfaceClass) {
  for (RuntimeInterface& entry : InterfacesOf(objectClass)) {
    if (entry.interfaceClass == interfaceClass) return &entry;
  }
  return nullptr;
}

RuntimeCode FindMethodByName(RuntimeObject* object, const string& name) {
  if (!object) return nullptr;
  Require(object->classPtr, "classPtr");
  for (RuntimeMethod& method : RowsOf(object->classPtr->methods)) {
    if (name.Compare(method.name) == 0) return method.code;
  }
  return nullptr;
}

void SetClassListHead(RuntimeClass* head) { sClassList = head; }

ClassDestructionObserver::ClassDestructionObserver(void (*forget)(RuntimeClass*))
    : forget_(forget), next_(std::exchange(sObservers, this)) {}

void ClassDestructionObserver::TellAll(RuntimeClass* doomed) {
  for (auto* observer = sObservers; observer; observer = observer->next_) observer->forget_(doomed);
}

}  // namespace duzevu

using namespace duzevu;

RuntimeClass* RuntimeNewClass(RuntimeClass* superclass, int32_t methodCount, int32_t interfaceCount, int32_t eventCount,
                              int32_t tableSize, int32_t propertyCount, int32_t attributeCount) {
  Require(tableSize == 0, "0 == sTableSize");
  Require(std::min({methodCount, interfaceCount, eventCount, propertyCount, attributeCount}) >= 0, "count >= 0");
  size_t size = sizeof(RuntimeClass) + interfaceCount * sizeof(RuntimeInterface) + methodCount * sizeof(RuntimeMethod) +
                eventCount * sizeof(RuntimeEvent) + propertyCount * sizeof(RuntimeProperty) +
                attributeCount * sizeof(RuntimeAttribute);
  auto* out = static_cast<RuntimeClass*>(TryAllocateZeroed(size));
  if (!out) {
    RaiseAllocationFailure();
    return nullptr;
  }

  out->interfaceCount = interfaceCount;
  void* place = InterfacesOf(out).data() + interfaceCount;
  place = PlaceTable(out->methods, methodCount, place);
  place = PlaceTable(out->events, eventCount, place);
  place = PlaceTable(out->properties, propertyCount, place);
  PlaceTable(out->attributes, attributeCount, place);
  if (superclass) InheritRows(out, superclass);
  out->superclass = superclass;
  out->next = std::exchange(sClassList, out);
  return out;
}

void RuntimeDestroyClass(RuntimeClass* it) {
  Require(it, "it");
  ClassDestructionObserver::TellAll(it);
  RuntimeClass** link = &sClassList;
  while (*link && *link != it) link = &(*link)->next;
  if (*link) *link = it->next;

  // The tables of interface entries and of members' attributes stay: subclasses copied the pointers to them.
  ForEachMemberText(it, RuntimeUnlockString);
  for (RuntimeAttribute& row : RowsOf(it->attributes)) RuntimeUnlockString(row.name), RuntimeUnlockString(row.value);
  RuntimeUnlockString(it->name);
  std::free(it->vtable);
  std::free(it);
}

RuntimeAttribute* RuntimeAllocateAttributeTable(void* base, int32_t offset, int32_t count) {
  Require(base, "buffer");
  auto* member = reinterpret_cast<RuntimeMember*>(static_cast<char*>(base) + offset);
  member->attributes = NewTable<RuntimeAttribute>(count);
  member->attributeCount = member->attributes ? count : 0;
  return member->attributes;
}

RuntimeCode* RuntimeNewVtable(int32_t slots) { return NewTable<RuntimeCode>(slots); }

RuntimeClass* RuntimeGetClassList() { return sClassList; }

RuntimeClass* RuntimeClassOf(RuntimeObject* object) { return object ? object->classPtr : nullptr; }

uint8_t RuntimeObjectIsa(RuntimeObject* object, RuntimeClass* objectClass) {
  if (!object) return false;
  if (!objectClass) return true;
  if (!objectClass->isAnInterface) return DescendsFrom(object->classPtr, objectClass);
  return std::ranges::any_of(InterfacesOf(object->classPtr),
                             [&](RuntimeInterface& entry) { return DescendsFrom(entry.interfaceClass, objectClass); });
}

RuntimeObject* RuntimeCheckCast(RuntimeObject* object, RuntimeClass* objectClass) {
  if (!object || !objectClass) return object;
  if (RuntimeObjectIsa(object, objectClass) || IsAutomationCast(object->classPtr, objectClass)) return Retained(object);
  RaiseIllegalCastException();
  return nullptr;
}

RuntimeCode* RuntimeLookupInterfaceVtable(RuntimeObject* object, RuntimeClass* interfaceClass) {
  if (!object || !interfaceClass) {
    RaiseNilObjectException();
    return nullptr;
  }
  RuntimeInterface* entry = FindInterfaceEntry(object->classPtr, interfaceClass);
  if (entry && interfaceClass->isAnInterface) return entry->methods;
  RaiseIllegalCastException();
  return nullptr;
}

intptr_t RuntimeGenericInvoker(RuntimeCode function, intptr_t a, intptr_t b, intptr_t c) {
  return CodeAs<intptr_t(intptr_t, intptr_t, intptr_t)>(function)(a, b, c);
}

intptr_t RuntimeGenericGetter(RuntimeCode function, intptr_t a, intptr_t b, intptr_t c) {
  return RuntimeGenericInvoker(function, a, b, c);
}

intptr_t RuntimeGenericSetter(RuntimeCode function, intptr_t a, intptr_t b, intptr_t c, intptr_t d) {
  return CodeAs<intptr_t(intptr_t, intptr_t, intptr_t, intptr_t)>(function)(a, b, c, d);
}
