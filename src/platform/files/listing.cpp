/*
 * Lists a folder's names, sorted and without resource-fork companions, and caches the result in
 * the folder's node. ListFolder takes the folder's status first and returns the cached listing if
 * IsCurrent accepts it; otherwise ReadFolderNames, HideCompanions and a sort build a new one.
 * Listings are replaced and not altered, so a caller may go on using an older one.
 */
#include "platform/files/listing.h"
#include "platform/files/system_calls.h"

#include <dirent.h>

#include <algorithm>
#include <ctime>

namespace duzevu {
namespace {

uint8_t Folded(uint8_t byte) { return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte; }

// Names that differ only in case fall back to their bytes, so "README" comes before "readme". A
// name that is the start of another comes first: "Ab" before "abc".
bool ListsBefore(std::string_view a, std::string_view b) {
  auto [inA, inB] = std::ranges::mismatch(a, b, {}, Folded, Folded);
  if (inA == a.end() && inB == b.end()) return a < b;
  return inA == a.end() || (inB != b.end() && Folded(*inA) < Folded(*inB));
}

// Time stamps come from the kernel's coarse clock, and some file systems round them to two seconds.
bool IsSettled(FileTime changed) {
  timespec now;
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  // Zero nanoseconds suggest a rounded stamp: one of 100 is settled from 102 on, not at 101.
  if (changed.nanoseconds == 0) return now.tv_sec >= changed.seconds + 2;
  return FileTime{now.tv_sec, static_cast<uint32_t>(now.tv_nsec)} > changed;
}

bool IsCurrent(const FolderListing& listing, const ItemStatus& folder) {
  // An unsettled listing is not reused, since a later change could leave the same stamp.
  return listing.settled && listing.folder.IsSameItem(folder) && listing.folder.changed == folder.changed &&
         listing.folder.modified == folder.modified;
}

// Tells whether there were any. A companion whose file is gone stays in view, or nobody could tell why its folder
// cannot be deleted.
bool HideCompanions(const NodeRef& folder, std::vector<std::string>& names) {
  return 0 < std::erase_if(names, [&](const std::string& name) {
           if (!name.starts_with(kCompanionPrefix)) return false;
           CatalogItem file(folder, name.substr(kCompanionPrefix.size()));
           // Both results are tested for presence, so an empty companion is hidden too.
           return StatItem(file) && ResourceForkLength(file);
         });
}

}  // namespace

FileResult<std::vector<std::string>> ReadFolderNames(const CatalogItem& folder, std::set<std::string>* otherThanFiles) {
  if (!folder.IsValid()) return kBadFileName;
  std::unique_ptr<DIR, int (*)(DIR*)> entries(sys::opendir(folder.Path().c_str()), closedir);
  if (!entries) return LastFileFailure();
  std::vector<std::string> names;
  while (true) {
    // readdir returns null both at the end and on failure. Only errno tells them apart, so it must
    // be cleared before each call.
    errno = 0;
    dirent* entry = readdir(entries.get());
    if (!entry) break;
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.push_back(SwapSeparators(name));
    if (otherThanFiles && entry->d_type != DT_REG) otherThanFiles->insert(names.back());
  }
  if (errno != 0) return LastFileFailure();
  return names;
}

FileResult<std::shared_ptr<const FolderListing>> ListFolder(const NodeRef& folder) {
  CatalogItem item(folder);
  auto status = StatItem(item);
  if (!status) return status.Status();
  if (status->kind != ItemStatus::kFolder) return kFolderNotFound;
  if (folder->listing && IsCurrent(*folder->listing, *status)) return folder->listing;

  // Status and clock are read before the names. A change during the reading then shows as a newer
  // stamp at the next call, and the folder is read again.
  bool settled = IsSettled(status->changed);
  std::set<std::string> others;
  auto names = ReadFolderNames(item, &others);
  if (!names) return names.Status();
  bool hasCompanions = HideCompanions(folder, *names);
  std::ranges::sort(*names, ListsBefore);
  folder->listing = std::make_shared<FolderListing>(
      FolderListing{std::move(*names), std::move(others), hasCompanions, *status, settled});
  return folder->listing;
}

}  // namespace duzevu
