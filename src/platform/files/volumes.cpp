/*
 * The mount table is read afresh for each listing, while the numbers given to mount points are
 * kept for the whole run. VolumeOf picks an item's volume from such a listing, and the root test
 * and the colon path rest on its choice.
 */
#include "platform/files/volumes.h"

#include <mntent.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "base/immortal.h"
#include "platform/files/item_info.h"

namespace duzevu {
namespace {

constexpr int16_t kRootVolumeNumber = -100;
// The final slashes keep out "/media" itself and names such as "/mediafiles".
constexpr std::string_view kMountFolders[] = {"/media/", "/mnt/", "/run/media/"};

Volume RootVolume() { return {kRootVolumeNumber, CatalogItem(CatalogNode::Root())}; }

bool IsInMountFolder(std::string_view path) {
  return std::ranges::any_of(kMountFolders, [&](std::string_view folder) { return path.starts_with(folder); });
}

int16_t NumberOfMountPoint(const std::string& path) {
  static Immortal<std::map<std::string, int16_t>> numbers;
  // The first mount point gets -101, the next -102. Entries are never removed, so a number is not
  // reused and a volume mounted again at its old path gets its old one.
  return numbers->try_emplace(path, kRootVolumeNumber - 1 - std::ssize(*numbers)).first->second;
}

}  // namespace

std::vector<Volume> MountedVolumes() {
  std::vector<Volume> volumes = {RootVolume()};
  std::unique_ptr<FILE, int (*)(FILE*)> table(setmntent("/proc/self/mounts", "re"), endmntent);
  // Without a table the loop does not run, and "/" alone is listed.
  while (mntent* mount = table ? getmntent(table.get()) : nullptr) {
    if (!IsInMountFolder(mount->mnt_dir)) continue;
    int16_t number = NumberOfMountPoint(mount->mnt_dir);
    auto root = CatalogItem::AtPath(mount->mnt_dir);
    // Mounts stacked on one folder share a number and are listed once.
    if (root && std::ranges::count(volumes, number, &Volume::number) == 0) volumes.push_back({number, *root});
  }
  return volumes;
}

std::optional<Volume> VolumeWithNumber(int16_t number) {
  if (number == kRootVolumeNumber) return RootVolume();
  for (const Volume& volume : MountedVolumes()) {
    if (volume.number == number) return volume;
  }
  return std::nullopt;
}

Volume VolumeOf(const CatalogItem& item) {
  Volume innermost = RootVolume();
  std::string path = item.Path();
  if (!IsInMountFolder(path)) return innermost;
  for (const Volume& volume : MountedVolumes()) {
    std::string root = volume.root.Path();
    // The second test lets the choice only move inward, so the table's order does not matter: for
    // /media/a/b/c, /media/a/b wins over /media/a either way.
    if (PathIsWithin(path, root) && PathIsWithin(root, innermost.root.Path())) innermost = volume;
  }
  return innermost;
}

bool IsVolumeRoot(const CatalogItem& item) { return VolumeOf(item).root.Path() == item.Path(); }

bool IsOnLockedVolume(const CatalogItem& item) {
  struct statvfs facts;
  // The folder is asked for an item that does not exist yet. If both fail, `facts` is unset and
  // the answer is false.
  bool known = statvfs(item.Path().c_str(), &facts) == 0 || statvfs(item.Parent().Path().c_str(), &facts) == 0;
  return known && (facts.f_flag & ST_RDONLY);
}

FileResult<std::string> GetFullPath(const CatalogItem& item) {
  auto status = StatItem(item);
  if (!status) return status.Status();
  CatalogItem root = VolumeOf(item).root;
  // For "/" the leading slash stays as the separator after the name; "/" itself adds nothing, or
  // its colon would come twice.
  std::string within = item.IsRoot() ? "" : item.Path().substr(root.IsRoot() ? 0 : root.Path().size());
  return root.Name() + SwapSeparators(within) + (status->kind == ItemStatus::kFolder ? ":" : "");
}

}  // namespace duzevu
