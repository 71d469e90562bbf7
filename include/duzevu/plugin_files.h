// FolderItems by reference, for plug-ins. The calls for paths and FSSpecs are in folder_items.h.

#ifndef DUZEVU_PLUGIN_FILES_H
#define DUZEVU_PLUGIN_FILES_H

#include "duzevu/file_records.h"
#include "duzevu/folder_items.h"

// An item's name in UTF-16.
typedef struct KRVXfileName {
  uint16_t length;
  uint16_t unicode[255];
} KRVXfileName;

// The executable's folder.
DUZEVU_API FolderItemObject* ZADAGetProjectFolder(void);

// An existing item gives its own reference. A missing one gives its folder's, and only when `name` is asked for too.
// Nil and an item in a virtual volume have none. Either output may be null, and False leaves both alone.
DUZEVU_API uint8_t KRVXFSRefFromFolderItem(FolderItemObject* item, FSRef* ref, KRVXfileName* name);
// The item of that name in the folder; the folder itself for an empty or null name.
DUZEVU_API FolderItemObject* ZADAFolderItemFromParentFSRef(const FSRef* folder, const KRVXfileName* name);

#endif
