// Well-known folders, volumes and temporary files. Each call looks afresh and makes a folder that is missing; one that
// can be neither found nor made is Nil.

#ifndef DUZEVU_SPECIAL_FOLDERS_H
#define DUZEVU_SPECIAL_FOLDERS_H

#include "duzevu/folder_items.h"

// A new SpecialFolder object, and its members: by the codes 1000 to 1047, and by a four-character folder type.
DUZEVU_API RuntimeObject* systemGetSpecialFoldersClass(void);
DUZEVU_API FolderItemObject* GetSpecialFolder(RuntimeObject* self, intptr_t code);
DUZEVU_API FolderItemObject* GetSpecialFolderFromCode(RuntimeObject* self, stringStorage* type);

// The global functions that name one folder each, by its four-character type.
DUZEVU_API FolderItemObject* getAppleMenuFolder(void);
DUZEVU_API FolderItemObject* getControlPanelsFolder(void);
DUZEVU_API FolderItemObject* getExtensionsFolder(void);
DUZEVU_API FolderItemObject* getDesktopFolder(void);
DUZEVU_API FolderItemObject* getPreferencesFolder(void);
DUZEVU_API FolderItemObject* getStartupItemsFolder(void);
DUZEVU_API FolderItemObject* getShutdownItemsFolder(void);
DUZEVU_API FolderItemObject* getApplicationSupportFolder(void);
DUZEVU_API FolderItemObject* getFontsFolder(void);
DUZEVU_API FolderItemObject* getTrashFolder(void);
DUZEVU_API FolderItemObject* getSystemFolder(void);
DUZEVU_API FolderItemObject* getTemporaryItemsFolder(void);
DUZEVU_API FolderItemObject* GetDocumentsFolder(void);

// Volumes count from 0, which is "/".
DUZEVU_API int32_t getVolumeCount(void);
DUZEVU_API FolderItemObject* getVolume(int32_t index);

// A new empty file, which the library never deletes. When none could be made, the item does not exist.
DUZEVU_API FolderItemObject* getTemporaryFolderItem(void);

// The console has no dialogs, so these give Nil.
DUZEVU_API FolderItemObject* RuntimeGetOpenFolderItem(stringStorage* filter);
DUZEVU_API FolderItemObject* RuntimeGetSaveFolderItem(stringStorage* filter, stringStorage* defaultName);
DUZEVU_API FolderItemObject* RuntimeSelectFolder(void);

#endif
