/*
 * Packs a file's identity and paths into a byte string, and later finds the file from it.
 * ResolveAliasRecord tries the path relative to the base, then the absolute one. Only when nothing
 * exists at either does it search their folders for an item with the recorded inode and birth
 * time.
 */
#include "platform/files/alias_record.h"

#include <filesystem>
#include <vector>

#include "base/byte_order.h"
#include "platform/files/listing.h"

namespace duzevu {
namespace {

constexpr char kVersion = 1;
// The absolute path starts at 25 and the relative one follows it directly, so the stored length
// marks the border: after "/a/b", 4 bytes long, the relative path starts at 29.
enum Offset { kInodeAt = 1, kBirthSecondsAt = 9, kBirthNanosecondsAt = 17, kAbsoluteLengthAt = 21, kPathsAt = 25 };

// Inode numbers are used again, so without a birth time nothing is known to be the same file.
std::optional<CatalogItem> FindRenamed(const CatalogItem& place, uint64_t inode, FileTime born) {
  auto names = ReadFolderNames(place.Parent());
  if (!names) return std::nullopt;
  for (const std::string& name : *names) {
    auto status = StatItem(place.Sibling(name));
    // An empty birth time never equals a value, so an item without one cannot match.
    if (status && status->inode == inode && status->born == born) return place.Sibling(name);
  }
  return std::nullopt;
}

}  // namespace

FileResult<std::string> NewAlias(const CatalogItem& base, const CatalogItem& target) {
  auto status = StatItem(target);
  if (!status) return status.Status();
  std::filesystem::path path = target.Path();
  FileTime born = status->born.value_or(FileTime());

  std::string record(kPathsAt, '\0');
  record[0] = kVersion;
  StoreBigEndian<uint64_t>(&record[kInodeAt], status->inode);
  StoreBigEndian<int64_t>(&record[kBirthSecondsAt], born.seconds);
  StoreBigEndian<uint32_t>(&record[kBirthNanosecondsAt], born.nanoseconds);
  StoreBigEndian<uint32_t>(&record[kAbsoluteLengthAt], path.native().size());
  record += path.native();
  // Without a base the relative part stays empty, and resolving skips it.
  if (base.IsValid()) record += path.lexically_relative(base.Path()).native();
  return record;
}

std::optional<CatalogItem> ResolveAliasRecord(const CatalogItem& base, std::string_view record) {
  if (record.size() < kPathsAt || record[0] != kVersion) return std::nullopt;
  std::string_view paths = record.substr(kPathsAt);
  size_t absoluteLength = LoadBigEndian<uint32_t>(&record[kAbsoluteLengthAt]);
  // The length comes from the record, so it is checked before substr, which throws when it starts
  // past the end.
  if (absoluteLength > paths.size() || !paths.starts_with('/')) return std::nullopt;

  std::vector<CatalogItem> places;
  auto consider = [&](std::string_view path) {
    if (auto place = CatalogItem::AtPath(path)) places.push_back(*place);
  };
  if (std::string_view relative = paths.substr(absoluteLength); base.IsValid() && !relative.empty()) {
    // Finds a target that moved together with its base: "../doc" from a base now at /new/app gives
    // /new/doc, even if /old/doc still exists.
    consider((std::filesystem::path(base.Path()) / relative).lexically_normal().native());
  }
  consider(paths.substr(0, absoluteLength));

  // Whatever stands at a recorded path is accepted without comparing its inode, so a file replaced
  // under the same name still resolves.
  for (const CatalogItem& place : places) {
    if (StatItem(place)) return place;
  }
  FileTime born{LoadBigEndian<int64_t>(&record[kBirthSecondsAt]),
                LoadBigEndian<uint32_t>(&record[kBirthNanosecondsAt])};
  for (const CatalogItem& place : places) {
    if (auto renamed = FindRenamed(place, LoadBigEndian<uint64_t>(&record[kInodeAt]), born)) return renamed;
  }
  return std::nullopt;
}

}  // namespace duzevu
