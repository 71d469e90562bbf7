// FSSpec and FSRef records. Making one keeps a node for the rest of the run, so they are made only where an item leaves
// the library.

#pragma once

#include "duzevu/file_records.h"
#include "platform/files/catalog_item.h"

namespace duzevu {

// All zero for an invalid item.
FSSpec MakeFSSpec(const CatalogItem& item);
FSRef MakeFSRef(const CatalogItem& item);

// Any bytes are safe. An FSSpec without a name stands for its folder.
FileResult<CatalogItem> ItemOfFSSpec(const FSSpec& spec);
FileResult<CatalogItem> ItemOfFSRef(const FSRef& ref);

// The item's own ID, which is the parID of its children.
int32_t IDOfItem(const CatalogItem& item);

// The ID of the item that the record names, which must exist.
FileStatus DirIDFromFSSpec(const FSSpec& spec, int32_t& id, bool& isFolder);

// The running program's file, found once.
const FSSpec* GetAppFSSpec();

}  // namespace duzevu
