/*
 * Reads and writes the record of an item, which has two sources: statx for what the file system
 * keeps, and one extended attribute for what the library adds. StatItem supplies the first part;
 * Encode and Decode translate the second between ItemAttributes and a fixed layout of 18 bytes.
 * FSpGetItemInfo joins both, and FSpSetItemInfo compares against a fresh record to write only what
 * differs. The calls on open files use the same layout through a descriptor.
 */
#include "platform/files/item_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <limits>

#include "base/byte_order.h"
#include "platform/files/system_calls.h"
#include "platform/text/calendar.h"

namespace duzevu {
namespace {

constexpr char kAttributeName[] = "user.duzevu.info";
// Byte offsets in the stored value: two single bytes, two 4-byte codes, then an 8-byte date, so
// kSize is 10 + 8 = 18. Files already on disk carry this layout, so a change to it needs a new
// version number.
enum AttributeOffset { kVersionAt = 0, kFlagsAt = 1, kTypeAt = 2, kCreatorAt = 6, kCreationDateAt = 10, kSize = 18 };
enum AttributeFlag : uint8_t { kInvisible = 1, kExtensionHidden = 2, kLocked = 4, kHasCreationDate = 8 };
constexpr uint8_t kAttributeVersion = 1;
using AttributeBytes = std::array<uint8_t, kSize>;

AttributeBytes Encode(const ItemAttributes& attributes) {
  AttributeBytes bytes;
  bytes[kVersionAt] = kAttributeVersion;
  // An invisible, locked item without a creation date gets 1 | 4 = 5, and with a date 13. The
  // date's own flag tells a missing date from a stored date of 0, since both leave zeros in the
  // date field.
  bytes[kFlagsAt] = attributes.invisible * kInvisible | attributes.extensionHidden * kExtensionHidden |
                    attributes.locked * kLocked | attributes.creationDate.has_value() * kHasCreationDate;
  StoreBigEndian<uint32_t>(&bytes[kTypeAt], attributes.type);
  StoreBigEndian<uint32_t>(&bytes[kCreatorAt], attributes.creator);
  StoreBigEndian<int64_t>(&bytes[kCreationDateAt], attributes.creationDate.value_or(0));
  return bytes;
}

ItemAttributes Decode(const AttributeBytes& bytes, ssize_t size) {
  // The size is tested first because the buffer is uninitialised when the read failed. A missing
  // attribute gives -1, and so does one longer than the buffer; either way the item gets the
  // defaults.
  if (size != kSize || bytes[kVersionAt] != kAttributeVersion) return {};
  uint8_t flags = bytes[kFlagsAt];
  ItemAttributes attributes{.type = LoadBigEndian<uint32_t>(&bytes[kTypeAt]),
                            .creator = LoadBigEndian<uint32_t>(&bytes[kCreatorAt]),
                            .invisible = (flags & kInvisible) != 0,
                            .extensionHidden = (flags & kExtensionHidden) != 0,
                            .locked = (flags & kLocked) != 0};
  if (flags & kHasCreationDate) attributes.creationDate = LoadBigEndian<int64_t>(&bytes[kCreationDateAt]);
  return attributes;
}

FileTime TimeOf(statx_timestamp stamp) { return {stamp.tv_sec, stamp.tv_nsec}; }

ItemStatus::Kind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return ItemStatus::kFile;
  if (S_ISDIR(mode)) return ItemStatus::kFolder;
  return S_ISLNK(mode) ? ItemStatus::kAlias : ItemStatus::kSpecial;
}

}  // namespace

// A file system may keep a time that the catalogue's count from 1904 cannot reach: it stops at the last second.
int64_t ToCatalogDate(FileTime time) {
  int64_t date;
  if (__builtin_add_overflow(LocalTimeAt(time.seconds).seconds, kSecondsFrom1904To1970, &date)) {
    return std::numeric_limits<int64_t>::max();
  }
  return date;
}

// Example for a zone that goes from one to two hours ahead at 01:00 GMT: for 01:30 local, the
// first lookup takes 01:30 as GMT and finds two hours, which leads to 23:30. The offset there is
// one hour, so the result is 00:30 GMT, which is right. Nanoseconds come back as 0.
FileTime FromCatalogDate(int64_t date) {
  int64_t local = date - kSecondsFrom1904To1970;
  // The offset depends on the moment that we are looking for, so the first one only gets us near it.
  return {local - LocalTimeAt(local - LocalTimeAt(local).gmtOffset).gmtOffset};
}

FileResult<ItemStatus> StatItem(const CatalogItem& item) {
  std::string path = item.Path();
  if (path.empty()) return kBadFileName;
  struct statx facts;
  if (sys::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &facts) != 0) {
    return LastFileFailure();
  }
  ItemStatus status{.kind = KindOf(facts.stx_mode),
                    .length = S_ISDIR(facts.stx_mode) ? 0 : facts.stx_size,
                    .mode = facts.stx_mode & uint32_t{ALLPERMS},
                    .owner = facts.stx_uid,
                    .group = facts.stx_gid,
                    .device = makedev(facts.stx_dev_major, facts.stx_dev_minor),
                    .inode = facts.stx_ino,
                    .modified = TimeOf(facts.stx_mtime),
                    .changed = TimeOf(facts.stx_ctime)};
  // The mask tells which fields were really filled in. Without this test, a file system that keeps
  // no birth time would seem to report one.
  if (facts.stx_mask & STATX_BTIME) status.born = TimeOf(facts.stx_btime);
  return status;
}

FileResult<ItemInfo> FSpGetItemInfo(const CatalogItem& item) {
  auto status = StatItem(item);
  if (!status) return status.Status();
  AttributeBytes bytes;
  // A failure to read the attribute is not an error here: Decode turns it into defaults, and only
  // StatItem can make this call fail.
  return ItemInfo{*status,
                  Decode(bytes, sys::lgetxattr(item.Path().c_str(), kAttributeName, bytes.data(), bytes.size()))};
}

FileStatus FSpSetItemInfo(const CatalogItem& item, const ItemInfo& info) {
  auto present = FSpGetItemInfo(item);
  if (!present) return present.Status();
  std::string path = item.Path();
  // The cast limits the comparison to the attributes. When they are equal nothing is stored, so
  // the time of an alias can be set although it cannot carry the attribute.
  if (static_cast<const ItemAttributes&>(info) != *present) {
    AttributeBytes bytes = Encode(info);
    if (sys::lsetxattr(path.c_str(), kAttributeName, bytes.data(), bytes.size(), 0) != 0) return LastFileFailure();
  }
  if (info.modified == present->modified) return kFileOK;
  // The first entry is the access time, which UTIME_OMIT leaves alone.
  timespec times[] = {{0, UTIME_OMIT}, {info.modified.seconds, info.modified.nanoseconds}};
  return StatusOfCall(sys::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW));
}

ItemAttributes AttributesOfOpenFile(int descriptor) {
  AttributeBytes bytes;
  return Decode(bytes, sys::fgetxattr(descriptor, kAttributeName, bytes.data(), bytes.size()));
}

FileStatus SetAttributesOfOpenFile(int descriptor, const ItemAttributes& attributes) {
  AttributeBytes bytes = Encode(attributes);
  return StatusOfCall(sys::fsetxattr(descriptor, kAttributeName, bytes.data(), bytes.size(), 0));
}

FileResult<CatalogItem> AliasTarget(const CatalogItem& alias) {
  if (!alias.IsValid()) return kBadFileName;
  char text[PATH_MAX];
  ssize_t length = sys::readlink(alias.Path().c_str(), text, sizeof text);
  if (length < 0) return LastFileFailure();
  // readlink writes no terminating zero, so the length has to come from its result.
  std::string target(text, length);
  // A relative target counts from the folder that holds the alias: "../c" in /a/b becomes
  // /a/b/../c.
  return CatalogItem::AtPath(target.starts_with('/') ? target : alias.Folder()->Path() + '/' + target);
}

bool IsSpecialItem(const CatalogItem& item, bool throughLinks) {
  if (!throughLinks) {
    auto status = StatItem(item);
    return status && status->kind == ItemStatus::kSpecial;
  }
  // stat follows links where StatItem does not. A link that leads nowhere fails here and is not
  // special.
  struct stat facts;
  return item.IsValid() && sys::stat(item.Path().c_str(), &facts) == 0 && KindOf(facts.st_mode) == ItemStatus::kSpecial;
}

// An empty companion gives 0, which differs from no companion at all, so test the optional and not
// the number.
std::optional<uint64_t> ResourceForkLength(const CatalogItem& file) {
  auto companion = StatItem(CompanionOf(file));
  if (!companion || companion->kind != ItemStatus::kFile) return std::nullopt;
  return companion->length;
}

}  // namespace duzevu
