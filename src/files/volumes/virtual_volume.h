// The class VirtualVolume: a folder tree inside one file, reached through FolderItem.
//
// The object owns its directory layer, which owns the disk file. Every item and every open stream of the volume holds a
// reference to the object, so the volume closes only when the program, its items and its streams have all let go.

#pragma once

#include <memory>

#include "core/definitions/definition.h"
#include "duzevu/virtual_volumes.h"
#include "files/volumes/directory.h"

namespace duzevu {

struct VirtVolObject : RuntimeObject {
  std::unique_ptr<VHFSVolume> volume;  // never null in an object that a program holds
  int32_t flushError = 0;              // of the last Flush, for the LastErrorCode of each Root read after it
};

ObjectDefinition* VirtVolClass();

// A new object over the volume; Nil for a null volume.
Ref<VirtVolObject> NewVirtualVolume(std::unique_ptr<VHFSVolume> volume);

}  // namespace duzevu
