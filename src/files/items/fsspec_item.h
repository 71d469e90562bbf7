// The lower layer of the item for ordinary files and folders: what the catalogue knows about one CatalogItem. Nothing
// is remembered, so every answer is the disk's present one, and few of these operations touch the last error.

#pragma once

#include "duzevu/file_records.h"
#include "files/items/folder_item_imp.h"
#include "platform/files/item_info.h"

namespace duzevu {

struct HFSUniStr255;

class FolderItemImpMac : public FolderItemImp {
 public:
  // These make FSRef items. A record that names nothing gives an item that never exists.
  static FileItem New(CatalogItem item);
  static FileItem New(const FSSpec* spec);
  // The item of that name in the folder, or for an empty name what the reference itself names.
  static FileItem New(const FSRef& ref, const string& name);
  // For a colon path: "Root:etc:hosts". A lone name lies beside the application's file, and the empty path is the
  // executable's folder. `invalid`, which may be null, tells whether the path could not be followed.
  static FileItem New(const string& path, bool* invalid);
  // The root of a volume, counting from 0; null past the last.
  static FileItem GetMacVolume(int32_t index);
  // Null when the text is no whole SaveInfo, or its item cannot be found.
  static FileItem ConstructFromSaveInfoString(const string& info, FolderItemImp* base);

  // The codes of a declared file type, or of one that the library knows itself. Either output may be null.
  static void GetCreatorAndTypeCode(const string& typeName, uint32_t* creator, uint32_t* type);

  FolderItemImp& operator=(const FolderItemImp& other) override;

  const CatalogItem& Place() const { return item_; }
  FSSpec GetFSSpec() const;
  // The item's own ID, when it is a folder.
  std::optional<int32_t> GetItemDirID();

  // An existing item gives its own reference. A missing one gives its folder's, and only when `name` is asked for too.
  // Either output may be null.
  virtual bool GetFSRef(FSRef* ref, HFSUniStr255* name) = 0;
  virtual bool IsFSRefItem() const = 0;

  bool IsAlias() override { return IsOfKind(ItemStatus::kAlias); }
  bool IsDirectory() override { return IsOfKind(ItemStatus::kFolder); }
  bool IsTrashFolder() override;
  // The catalogue's names, in which a "/" stands for a ":" on disk.
  bool IsChildName(const string& name) override;
  string GetAbsolutePath() override;
  string GetSaveInfo(FolderItemImp* relativeTo, eSaveInfoMode mode) override;
  bool GetLocked() override;
  bool SetLocked(bool locked) override;
  string GetTypeString() override;
  uint32_t GetFourCharType() override;
  bool SetFourCharType(uint32_t code) override;
  uint32_t GetFourCharCreator() override;
  bool SetFourCharCreator(uint32_t code) override;
  double GetCreationDate() override;
  bool SetCreationDate(double seconds) override;
  double GetModificationDate() override;
  bool SetModificationDate(double seconds) override;
  int32_t GetVRefNum() override { return GetFSSpec().vRefNum; }
  int32_t GetDirID() override { return GetFSSpec().parID; }
  bool SetLength(uint64_t length) override;
  int32_t GetResourceForkLength() override;
  FileStream OpenFile(bool canRead, bool canWrite) override;
  ResourceFileNumber OpenResourceFork() override;
  bool MoveToTrash() override;
  void ShowOnDisk() override;

 protected:
  explicit FolderItemImpMac(CatalogItem item) : item_(std::move(item)) {}

  template <class Field, class Owner>
  FileStatus ChangeItemInfo(Field Owner::*field, const std::type_identity_t<Field>& value) {
    auto info = FSpGetItemInfo(item_);
    if (!info) return info.Status();
    (*info).*field = value;
    return FSpSetItemInfo(item_, *info);
  }

  CatalogItem item_;

 private:
  bool IsOfKind(ItemStatus::Kind kind) const;
};

// Where an item of any back end lies on the disk; invalid for null and for a virtual item.
CatalogItem PlaceOf(FolderItemImp* item);

}  // namespace duzevu
