// What the catalogue knows about an item. Symbolic links are the aliases, and nothing here follows one.

#pragma once

#include <compare>
#include <cstdint>
#include <optional>

#include "platform/files/catalog_item.h"

namespace duzevu {

struct FileTime {
  int64_t seconds = 0;  // since 1970, GMT
  uint32_t nanoseconds = 0;

  auto operator<=>(const FileTime&) const = default;
};

// Programs count a file's dates in seconds since 1904-01-01 00:00 local time.
int64_t ToCatalogDate(FileTime time);
FileTime FromCatalogDate(int64_t date);

// What the file system keeps by itself.
struct ItemStatus {
  enum Kind { kFile, kFolder, kAlias, kSpecial };

  bool IsSameItem(const ItemStatus& other) const { return device == other.device && inode == other.inode; }

  Kind kind = kFile;
  uint64_t length = 0;  // 0 for a folder
  uint32_t mode = 0;    // the 12 permission bits
  uint32_t owner = 0, group = 0;
  uint64_t device = 0, inode = 0;
  FileTime modified, changed;
  std::optional<FileTime> born;  // not every file system tells
};

// What the library adds, in one extended attribute (see docs/files.md). An item without it has these defaults.
struct ItemAttributes {
  uint32_t type = 0;
  uint32_t creator = 0;
  bool invisible = false;
  bool extensionHidden = false;
  bool locked = false;
  std::optional<int64_t> creationDate;  // a catalogue date, once one was set

  bool operator==(const ItemAttributes&) const = default;
};

struct ItemInfo : ItemStatus, ItemAttributes {
  int64_t CreationDate() const { return creationDate ? *creationDate : ToCatalogDate(born.value_or(modified)); }
};

// One system call.
FileResult<ItemStatus> StatItem(const CatalogItem& item);

// A device, a pipe or a socket: there to be written to, never to be replaced by a new file. With `throughLinks`, also
// a link that leads to one, which has no end to read to either.
bool IsSpecialItem(const CatalogItem& item, bool throughLinks = false);

// The whole record, and writing back the attributes and the modification time, where they differ from the item's.
// Changing an attribute fails on an alias and on a file system without extended attributes.
FileResult<ItemInfo> FSpGetItemInfo(const CatalogItem& item);
FileStatus FSpSetItemInfo(const CatalogItem& item, const ItemInfo& info);

// The attributes of an open file.
ItemAttributes AttributesOfOpenFile(int descriptor);
FileStatus SetAttributesOfOpenFile(int descriptor, const ItemAttributes& attributes);

// Where an alias points, which need not exist and may be another alias.
FileResult<CatalogItem> AliasTarget(const CatalogItem& alias);

// Where a file's resource fork lives: "._name" beside it.
inline constexpr std::string_view kCompanionPrefix = "._";
inline CatalogItem CompanionOf(const CatalogItem& file) {
  return file.IsValid() ? file.Sibling(std::string(kCompanionPrefix) + file.Name()) : CatalogItem();
}

// Empty when the item has no resource fork.
std::optional<uint64_t> ResourceForkLength(const CatalogItem& file);

}  // namespace duzevu
