// The upper layer of a virtual volume: a tree of named items, each one file of the container. Every failure is a false,
// an empty reference or a null; nothing is raised.

#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "files/volumes/block_container.h"
#include "files/volumes/volume_file.h"

namespace duzevu {

using VFileType = uint32_t;  // a four-character code
inline constexpr VFileType kFolderType = FourCharCode("fold");
inline constexpr uint32_t kRootDirectoryIDnum = 2;

// A value that names an item by its ID; the name and the type go stale when the item changes.
struct VFileRef {
  bool Exists() const { return type != 0; }
  bool IsFolder() const { return type == kFolderType; }
  bool IsFile() const { return Exists() && !IsFolder(); }

  uint32_t id = 0;
  string name;  // UTF-8
  VFileType type = 0;
};

struct VFileInfo {
  VFileRef ref;
  double creationDate = 0;  // a Date's TotalSeconds
  double modificationDate = 0;
  double length = 0;  // of the content; a folder's is 4 + 4 for each child
};

class VHFSVolume {
 public:
  // Both give null unless they end with a usable volume. Create first empties the disk file.
  static std::unique_ptr<VHFSVolume> Create(std::unique_ptr<RandomAccessMechanism> diskFile);
  static std::unique_ptr<VHFSVolume> Open(std::unique_ptr<RandomAccessMechanism> diskFile);

  // Whether an item can have the name: any but the empty one, "." and "..", without a zero byte.
  static bool IsName(const string& name);
  // What a name becomes when it is stored: UTF-8, cut to the whole characters that fit 223 bytes.
  static string StoredName(const string& name);

  VFileRef GetRoot() { return LoadFileInfo(kRootDirectoryIDnum); }
  VFileRef LoadFileInfo(uint32_t id);
  // Empty for the root.
  VFileRef GetParent(const VFileRef& item);

  // In the stored order, valid until the volume changes; null for a damaged folder. A child that cannot be opened does
  // not exist. Nor does a folder that belongs elsewhere, so a walk down a damaged volume always ends.
  const std::vector<VFileRef>* GetChildren(const VFileRef& folder);
  // The first child whose name is the stored form of this one, ignoring ASCII case. Nothing has a name that IsName
  // refuses.
  VFileRef FindChild(const VFileRef& folder, const string& name);

  VFileInfo GetFileInfo(const VFileRef& item);
  // A greater length adds zeros to a file; a folder's length cannot be set.
  bool SetFileInfo(const VFileInfo& info);
  // The name is not checked: it may be empty, or a sibling's.
  bool SetFileName(VFileRef& item, const string& name);
  // Folders stay folders, and files stay files.
  bool SetFileType(VFileRef& item, VFileType type);

  // The name must pass IsName, but may be a sibling's.
  VFileRef CreateFile(const VFileRef& folder, const string& name, VFileType type);
  VFileRef CreateDirectory(const VFileRef& folder, const string& name);
  // Refuses the root, a folder with children and an open file.
  bool DeleteFile(const VFileRef& item);
  // Refuses to put a folder beneath itself.
  bool MoveFile(const VFileRef& item, const VFileRef& folder);
  // Whether the item is the ancestor or lies beneath it. A walk up a damaged volume ends too.
  bool IsWithin(uint32_t id, uint32_t ancestor);

  // Change a folder's list only. A new child goes last, and the last child takes a removed one's place.
  bool LinkFile(const VFileRef& child, const VFileRef& folder);
  bool UnlinkFile(const VFileRef& child, const VFileRef& folder);

  // A stream that can be read and written. The volume must outlive it: see VFile::SetVirtVolObject.
  std::unique_ptr<VFile> OpenFile(const VFileRef& item);
  // Whether a stream of it is open.
  bool IsOpen(const VFileRef& item) const { return container_->IsOpen(item.id); }

  bool FlushToDisk() { return container_->FlushToDisk(); }
  // The error of the last failed write or flush.
  int32_t LastError() const { return container_->LastError(); }

 private:
  // A folder's children as stored, kept in step with every change.
  struct Listing {
    void Index(size_t index);
    void Unindex(size_t index);

    std::vector<VFileRef> children;
    std::unordered_multimap<std::string, size_t> byName;  // in capitals
    std::unordered_multimap<uint32_t, size_t> byID;
  };

  explicit VHFSVolume(std::unique_ptr<VFSVolume> container) : container_(std::move(container)) {}

  uint32_t ParentID(uint32_t id);
  Listing* ListingOf(const VFileRef& folder);
  void UpdateListedCopy(const VFileRef& item);
  uint32_t NewItem(uint32_t parent, const string& name, VFileType type);
  VFileRef CreateItem(const VFileRef& folder, const string& name, VFileType type);

  std::unique_ptr<VFSVolume> container_;
  std::unordered_map<uint32_t, Listing> listings_;
};

}  // namespace duzevu
