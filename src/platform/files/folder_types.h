// Well-known folders by their four-character types. docs/files.md says where each one lies. A missing folder is made,
// and a type that is not known gives kFileNotFound.

#pragma once

#include "platform/files/catalog_item.h"

namespace duzevu {

// Most types have one folder, the user's, in every domain.
enum FolderDomain : int16_t { kOnSystemDisk = -32768, kLocalDomain = -32765, kUserDomain = -32763 };

FileResult<CatalogItem> FindFolder(FolderDomain domain, uint32_t type);

// A volume other than "/" has its own root, trash and temporary items, and nothing else.
FileResult<CatalogItem> FindFolderOnVolumeOf(const CatalogItem& item, uint32_t type);

FileResult<CatalogItem> WorkingFolder();

}  // namespace duzevu
