// The volumes that programs see: "/", and the mounts beneath /media, /mnt and /run/media.

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/files/catalog_item.h"

namespace duzevu {

struct Volume {
  int16_t number;  // negative, and the same for a mount point throughout the run
  CatalogItem root;
};

// "/" comes first.
std::vector<Volume> MountedVolumes();
std::optional<Volume> VolumeWithNumber(int16_t number);

// The innermost volume that holds the item.
Volume VolumeOf(const CatalogItem& item);
bool IsVolumeRoot(const CatalogItem& item);

// Whether the item, or else its folder, lies on a file system that is mounted read-only.
bool IsOnLockedVolume(const CatalogItem& item);

// The colon path of an item that exists: "Root:Docs:Notes", with a final colon for a folder.
FileResult<std::string> GetFullPath(const CatalogItem& item);

}  // namespace duzevu
