/*
 * Holds the global functions' rows in a deque that a pending writer fills on first use. Reads go
 * through Rows(), which runs the writer, while appending goes straight to the deque. Link names of
 * the writer's rows enter the name table as one range, and those of other rows one by one.
 */
#include "core/definitions/global_functions.h"

#include <deque>

#include "base/immortal.h"
#include "core/definitions/registry.h"
#include "core/names.h"

namespace duzevu {
namespace {

Immortal<std::deque<PropertyMethod>> sIntrinsicFunctions;

// Writes the list, which waits until something reads it or the name table.
void (*sPendingWriter)() = nullptr;
// The rows that the writer wrote, whose link names the name table takes as one source.
size_t sWritingFrom = 0, sWrittenUpTo = 0;
bool sWriting = false;

std::deque<PropertyMethod>& Rows() {
  // Cleared before the call, so a read of the list from inside the writer gives the rows so far
  // instead of starting it again.
  if (auto write = std::exchange(sPendingWriter, nullptr)) [[unlikely]] {
    sWriting = true;
    sWritingFrom = sIntrinsicFunctions->size();
    write();
    sWrittenUpTo = sIntrinsicFunctions->size();
    sWriting = false;
  }
  return *sIntrinsicFunctions;
}

void EnterWrittenLinkNames(const void*) {
  // Rows() comes first because it may run the writer, which sets the bounds of the loop.
  std::deque<PropertyMethod>& rows = Rows();
  for (size_t index = sWritingFrom; index < sWrittenUpTo; ++index) {
    EnterLinkName(rows[index].function);
    EnterLinkName(rows[index].setter);
  }
}

}  // namespace

void WriteIntrinsicFunctionsLater(void (*write)()) {
  if (sPendingWriter || sWrittenUpTo > 0) return;
  sPendingWriter = write;
  AddRelocEntriesLater(EnterWrittenLinkNames, nullptr);
}

PropertyMethod& AppendIntrinsicFunction() { return sIntrinsicFunctions->emplace_back(); }

void RegisterIntrinsicFunction(const PropertyMethod& row) {
  // The range that Rows() records around the writer already covers this row.
  if (sWriting) return;
  RegisterLinkName(row.function);
  RegisterLinkName(row.setter);
}

int32_t CountIntrinsicFunctions() { return Rows().size(); }

const PropertyMethod* GetIntrinsicFunction(int32_t index) {
  return Verify(index >= 0 && index < CountIntrinsicFunctions(), "0") ? &Rows()[index] : nullptr;
}

const PropertyMethod* GetIntrinsicFunction(std::string_view name) {
  for (const PropertyMethod& row : Rows()) {
    if (row.name.Matches(name)) return &row;
  }
  return nullptr;
}

}  // namespace duzevu
