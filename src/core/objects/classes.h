// Run-time classes: the list of them, their tables, and finding members in them.

#pragma once

#include <span>

#include "duzevu/objects.h"
#include "text/string.h"

namespace duzevu {

// The rows of one of a class's tables: RowsOf(objectClass->methods).
template <class Table>
auto RowsOf(const Table& table) {
  return std::span(table.rows, table.count);
}

inline std::span<RuntimeInterface> InterfacesOf(RuntimeClass* objectClass) {
  return {reinterpret_cast<RuntimeInterface*>(objectClass + 1), static_cast<size_t>(objectClass->interfaceCount)};
}

// The last row of that name, so that a subclass's member hides an inherited one; null when there is none.
template <class Row>
Row* FindLastRow(std::span<Row> rows, const string& name) {
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    if (name.Compare(row->name) == 0) return &*row;
  }
  return nullptr;
}

// The newest class of that name, or null.
RuntimeClass* FindClassByName(const string& name);

// The class's entry for exactly that interface, or null.
RuntimeInterface* FindInterfaceEntry(RuntimeClass* objectClass, RuntimeClass* interfaceClass);

// The code of the first method of that name in the object's class; null for none and for Nil.
RuntimeCode FindMethodByName(RuntimeObject* object, const string& name);

void SetClassListHead(RuntimeClass* head);

// Whoever remembers classes by address defines one of these as a static, and forgets a class when told to.
class ClassDestructionObserver {
 public:
  explicit ClassDestructionObserver(void (*forget)(RuntimeClass* doomed));
  static void TellAll(RuntimeClass* doomed);

 private:
  void (*forget_)(RuntimeClass*);
  ClassDestructionObserver* next_;
};

}  // namespace duzevu
