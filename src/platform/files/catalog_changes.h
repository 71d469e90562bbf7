// Making, deleting, moving and copying items. Nothing here overwrites an item unless it says so, or follows an alias; a
// file's resource fork goes wherever the file goes. Files are made by CreateFileItem of open_file.h.

#pragma once

#include <sys/types.h>

#include "platform/files/catalog_item.h"
#include "platform/files/item_info.h"

namespace duzevu {

FileStatus CreateFolderItem(const CatalogItem& folder);

// Deletes a file, an alias or an empty folder. A locked item gives kFileLocked; a file that somebody holds, like a
// folder with contents, gives kFileBusy.
FileStatus DeleteItem(const CatalogItem& item);
// The same for all that a folder holds, in the order of its listing, and then for the folder. Stops at the first
// failure.
FileStatus DeleteFolderTree(const CatalogItem& folder);

// Renames or moves an item that is not locked, so that it becomes `target`. To another device it is copied, and deleted
// once the copy is whole.
FileStatus MoveItem(const CatalogItem& item, const CatalogItem& target);

// Makes `target` a copy, with all that a folder holds and with modes, dates and attributes. A failure leaves no target.
FileStatus CopyItem(const CatalogItem& item, const CatalogItem& target);

// Puts a new empty file in the place of a file or an alias, which is lost, with its resource fork, only once the new
// file has taken its name. kNotAFile for a folder; kFileLocked and kFileBusy as DeleteItem gives them.
FileStatus ReplaceWithNewFile(const CatalogItem& item, const ItemAttributes& attributes, mode_t mode);

// Gives an open file the owner and the mode of `like`, as far as this process may. A file that cannot take the owner
// goes without set-ID bits; a file system that keeps no modes is no failure where the file has the mode already.
FileStatus GiveOwnerAndMode(int descriptor, const ItemStatus& like);

// The safe save: puts `replacement` on the disk and exchanges the two files' contents in one step. The target keeps its
// mode, its attributes and its resource fork.
FileStatus ExchangeFiles(const CatalogItem& target, const CatalogItem& replacement);

}  // namespace duzevu
