// The item for files and folders inside a virtual volume. It is a folder and a name, and need not exist: every question
// looks the name up afresh in that folder, so what other items and streams change shows at once. A folder is held by
// its ID, so the items inside a folder follow it when it moves or is renamed.
//
// Its paths ("//a/b") are text for people, and never name a file of the host: callers that open files ask IsVirtual and
// use the item's own streams, or refuse.

#pragma once

#include "files/items/folder_item_imp.h"
#include "files/volumes/virtual_volume.h"

namespace duzevu {

class FolderItemImpVirtual final : public FolderItemImp {
 public:
  // The item "/" of the volume.
  static FileItem Root(VirtVolObject* volume);
  // A virtual item cannot be made from a path.
  static FileItem ConstructFromShellPath(const string&, bool) { return nullptr; }

  VirtVolObject* Volume() const { return volume_.get(); }

  FolderItemImp& operator=(const FolderItemImp& other) override;
  FileItem Clone() const override;

  bool Exists() override { return FileRef().Exists(); }
  bool IsDirectory() override { return FileRef().IsFolder(); }
  bool IsVirtual() const override { return true; }
  bool IsSameFileAs(FolderItemImp& other) override;

  string GetName() override { return name_; }
  bool IsChildName(const string& name) override { return VHFSVolume::IsName(name); }
  // Refuses a name that no item can have and a sibling's, but not a change of case.
  bool SetName(const string& name) override;
  string GetAbsolutePath() override;
  string GetTypeString() override;
  uint32_t GetFourCharType() override;
  bool SetFourCharType(uint32_t type) override;
  double GetCreationDate() override { return GetFileInfo().creationDate; }
  bool SetCreationDate(double seconds) override;
  double GetModificationDate() override { return GetFileInfo().modificationDate; }
  bool SetModificationDate(double seconds) override;
  int32_t GetDirID() override;
  // As the item's stream reads it.
  uint64_t GetLength() override;
  // A longer file reads zeros past its old end.
  bool SetLength(uint64_t length) override;

  FileItem GetParent() override;
  int32_t GetChildCount() override;
  FileItem GetChildByIndex(int32_t index, int32_t depth) override;
  FileItem GetChildByName(const string& name, int32_t depth) override;

  // Always readable and writable.
  FileStream OpenFile(bool canRead, bool canWrite) override;
  // A file of the type '????'. An existing file is replaced, as on disk: it keeps its place, but is emptied and gets
  // that type. A folder stays, and so does a file that a stream has open.
  FileStream CreateFile(const string& typeName) override;
  bool CreateFolder() override;
  bool DeleteFile() override;
  // The replacement must be a file of the same volume. It takes the stored name before the old file goes, and the old
  // one stands first under it meanwhile, so a volume read at any step shows one whole file under the name.
  int32_t TakeReplacement(FolderItemImp& replacement) override;
  bool MoveFileTo(FolderItemImp* destination) override;

 private:
  FolderItemImpVirtual(Ref<VirtVolObject> volume, string name, VFileRef held, bool isRoot)
      : volume_(std::move(volume)), name_(std::move(name)), held_(std::move(held)), isRoot_(isRoot) {}

  // Null once the object has let go of its volume.
  VHFSVolume* Directory() const { return volume_ ? volume_->volume.get() : nullptr; }
  // What the item names now; of type 0 when that is nothing.
  VFileRef FileRef();
  VFileInfo GetFileInfo();
  bool ChangeDates(double VFileInfo::*date, double seconds);
  // Makes an existing file as a new one is, but for its creation date.
  bool Empty(VFileRef& file);
  // Whether another item than this one has the name in the folder.
  bool NameIsTaken(const VFileRef& folder, const string& name, uint32_t self);

  Ref<VirtVolObject> volume_;
  string name_;
  VFileRef held_;  // the folder that holds the item, or the root's own reference
  bool isRoot_;
};

}  // namespace duzevu
