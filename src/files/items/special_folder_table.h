// The special-folder codes, which SpecialFolder's properties pass to the back ends, and where each one leads.

#pragma once

#include <span>

#include "platform/files/folder_types.h"

namespace duzevu {

// The codes that need more than their row.
enum SpecialFolderCode : uint32_t {
  kTrashFolderCode = 1000,
  kCookiesFolderCode = 1018,
  kWorkingFolderCode = 1047,
};

// A row has a folder type, or a path, or neither when this system has no such folder.
struct SpecialFolderRow {
  const char* property;  // null for a code that programs cannot ask for by name
  uint32_t code;
  uint32_t type = 0;
  FolderDomain domain = kOnSystemDisk;
  const char* path = nullptr;
};

// In the order of SpecialFolder's properties.
std::span<const SpecialFolderRow> SpecialFolderRows();

// The place for a code of the table or for a four-character folder type. A volume that holds `near`, which may be
// invalid, is asked first. A fixed path and the Cookies folder need not exist, and may be aliases.
FileResult<CatalogItem> FindSpecialFolder(uint32_t code, const CatalogItem& near);

}  // namespace duzevu
