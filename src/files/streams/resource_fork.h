// The ResourceFork class, which a program gets from a FolderItem to read and write the resources of a file.

#pragma once

#include "core/objects/ref.h"
#include "duzevu/resource_forks.h"
#include "platform/files/resource_file.h"

namespace duzevu {

struct ResourceForkObject : RuntimeObject {
  ResourceFileNumber file;  // kResourceChain in a new object, kNoResourceFile after Close
};

ObjectDefinition* ResourceForkClass();
void CreateResourceForkClass();

// An object that owns the open file; Nil for kNoResourceFile.
Ref<ResourceForkObject> NewResourceFork(ResourceFileNumber file);

}  // namespace duzevu
