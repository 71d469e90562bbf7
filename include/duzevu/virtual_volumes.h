// VirtualVolume, a folder tree kept inside one file, and the FolderItem members that lead to one.
//
// Nothing here raises for a failure: a file that is no volume, or one that cannot be made, gives Nil. A Nil receiver
// raises NilObjectException.

#ifndef DUZEVU_VIRTUAL_VOLUMES_H
#define DUZEVU_VIRTUAL_VOLUMES_H

#include "duzevu/folder_items.h"

DUZEVU_OPAQUE(VirtVolObject);

// A new FolderItem for the folder "/" at every call. Its LastErrorCode tells whether the last Flush failed.
DUZEVU_API FolderItemObject* VirtVolRootGetter(VirtVolObject* self);
// Stores the volume's block map and flushes its file; a failure shows in the LastErrorCode of Root. Until then, or
// until the volume closes, a reader holds the stored map against the blocks and mends it.
DUZEVU_API void VirtVolFlush(VirtVolObject* self);
// Closes the volume.
DUZEVU_API void VirtVolDestructor(VirtVolObject* self);

// The volume that holds the item; Nil for an item outside every volume.
DUZEVU_API VirtVolObject* folderVirtVolGetter(FolderItemObject* self);
// Read-only when the file cannot be written; every change then fails.
DUZEVU_API VirtVolObject* FolderItemOpenAsVirtualVolume(FolderItemObject* self);
// Replaces the file with an empty volume. A locked item, or one inside a volume that exists already, gives Nil.
DUZEVU_API VirtVolObject* FolderItemCreateVirtualVolume(FolderItemObject* self);

#endif
