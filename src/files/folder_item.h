// The classes FolderItem and Permissions, and how the library's own code makes and reads a FolderItem.

#pragma once

#include "duzevu/folder_items.h"
#include "files/items/folder_item_imp.h"

namespace duzevu {

struct FolderItemObject : RuntimeObject {
  FileItem imp_;  // null only when construction failed
};

struct PermissionsObject : RuntimeObject {
  int32_t mode;
};

ObjectDefinition* FolderItemClass();
ObjectDefinition* PermissionsClass();

// An object of the built-in class; Nil for a null item.
Ref<FolderItemObject> NewFolderItem(FileItem item);

// For a kPathType; Nil when the path cannot be followed. A relative shell path also raises, and sets `*invalid`.
Ref<FolderItemObject> FolderItemFromTypedPath(const string& path, bool resolve, int32_t pathType,
                                              bool* invalid = nullptr);

// The object's item, borrowed; null after raising NilObjectException.
FolderItemImp* RequireItem(FolderItemObject* object);
// The same, but only Nil raises.
FolderItemImp* ItemForGetter(FolderItemObject* object);

}  // namespace duzevu
