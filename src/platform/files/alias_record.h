// Alias records: stored references by which an item is found again in a later run (see docs/files.md).

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files/catalog_item.h"

namespace duzevu {

// The target must exist. With a valid base, the record also holds the way from there.
FileResult<std::string> NewAlias(const CatalogItem& base, const CatalogItem& target);

// An item that exists: the one at the relative path from a valid base, else the one at the absolute path, else the same
// file under another name in either folder. Any bytes are safe.
std::optional<CatalogItem> ResolveAliasRecord(const CatalogItem& base, std::string_view record);

}  // namespace duzevu
