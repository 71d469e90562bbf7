// The children of a folder.

#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/files/item_info.h"

namespace duzevu {

struct FolderListing {
  // Item names, sorted without regard to ASCII case and then by their bytes. Resource-fork companions are left out.
  std::vector<std::string> names;
  // Those of them that are no regular files, or whose kind the file system did not tell.
  std::set<std::string> otherThanFiles;
  bool hasCompanions;

  ItemStatus folder;  // as it was when the names were read
  bool settled;       // by then its time stamp was too old for another change to leave it the same
};

// The folder's node keeps the listing, so while a child or the node is held and the folder is unchanged, asking again
// costs one system call. An alias is no folder.
FileResult<std::shared_ptr<const FolderListing>> ListFolder(const NodeRef& folder);

// Every name in the folder, companions too, in the file system's order.
FileResult<std::vector<std::string>> ReadFolderNames(const CatalogItem& folder,
                                                     std::set<std::string>* otherThanFiles = nullptr);

}  // namespace duzevu
