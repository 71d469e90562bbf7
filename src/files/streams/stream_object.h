// What BinaryStream, TextInputStream and TextOutputStream have alike.

#pragma once

#include <memory>

#include "core/definitions/registry.h"
#include "streams/random_access.h"

namespace duzevu {

class TableBase;

struct StreamObject : RuntimeObject {
  // Closes what the object had before.
  void Attach(std::unique_ptr<RandomAccessMechanism> opened);
  // Raises UnsupportedFormatException for a handle that cannot be opened.
  void AttachHandle(int32_t handle, int32_t kind);
  void Close();

  int32_t LastError() const { return mechanism ? mechanism->lastError_ : savedError; }
  int32_t Handle(int32_t kind) const;

  std::unique_ptr<RandomAccessMechanism> mechanism;  // null while closed
  int32_t savedError;
  uint8_t useIOExceptions;
};

void AddHandleTypeConstants(TableBase& table);

// A new object of a stream class that owns the mechanism; Nil when there is none.
template <class Instance>
Ref<Instance> NewStream(ObjectDefinition* streamClass, std::unique_ptr<RandomAccessMechanism> mechanism) {
  if (!mechanism) return nullptr;
  Ref<Instance> stream = NewInstance<Instance>(streamClass);
  if (stream) stream->Attach(std::move(mechanism));
  return stream;
}

}  // namespace duzevu
