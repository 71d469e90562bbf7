// The item behind every ordinary file and folder. It is a folder and a name in it, so it follows that folder when the
// library moves it, but stays behind when the file itself is moved.

#pragma once

#include "files/items/fsspec_item.h"
#include "platform/files/listing.h"
#include "platform/files/ownership.h"

namespace duzevu {

class FolderItemImpMac2 final : public FolderItemImpMac {
 public:
  // Each gives an item whenever the folder that would hold it exists, and null otherwise.

  // The bytes as they stand, with every alias followed.
  static FileItem ConstructFromPOSIXPath(std::string_view path);
  // The same, but an alias at the end is the item. Raises for a relative path.
  static FileItem ConstructFromPathRetainAliases(std::string_view path);
  // For a path with backslash escapes.
  static FileItem ConstructFromShellPath(const string& path, bool resolve);
  // Without `resolve`, anything but a file URL raises.
  static FileItem ConstructFromURL(const string& url, bool resolve);

  explicit FolderItemImpMac2(CatalogItem item = {}) : FolderItemImpMac(std::move(item)) {}
  FolderItemImp& operator=(const FolderItemImp& other) override;
  FileItem Clone() const override;

  bool GetFSRef(FSRef* ref, HFSUniStr255* name) override;
  bool IsFSRefItem() const override { return true; }

  bool Exists() override { return ValidateRef().has_value(); }
  string GetName() override;
  bool SetName(const string& name) override;
  string GetDisplayName() override;
  string GetPOSIXPath() override;
  string GetShellPath() override;
  string GetURL() override;

  bool GetExtensionVisible() override;
  bool SetExtensionVisible(bool visible) override;
  int32_t GetPermissions() override;
  bool SetPermissions(int32_t mode) override;
  string GetOwner() override { return GetAccount(Account::kOwner); }
  bool SetOwner(const string& name) override { return SetAccount(Account::kOwner, name); }
  string GetGroup() override { return GetAccount(Account::kGroup); }
  bool SetGroup(const string& name) override { return SetAccount(Account::kGroup, name); }
  bool GetVisible() override;
  bool SetVisible(bool visible) override;
  bool IsCurrentlyReadable() override { return MayRead(item_.Path()); }
  bool IsCurrentlyWriteable() override;
  uint64_t GetLength() override;

  FileItem GetParent() override;
  FileItem GetSpecialFolder(uint32_t code) override;
  int32_t GetChildCount() override;
  FileItem GetChildByIndex(int32_t index, int32_t depth) override;
  // A name with colons is a path from this folder, and raises UnsupportedFormatException unless its item exists.
  FileItem GetChildByName(const string& name, int32_t depth) override;
  // An alias that leads nowhere is not followed.
  FileItem ResolveAlias(int32_t depth) override;

  // Replaces an existing file.
  FileStream CreateFile(const string& typeName) override;
  bool CreateFolder() override;
  bool DeleteFile() override;
  bool DeleteFolder() override;
  // These take whole folders and never replace anything, unless the destination is virtual.
  bool CopyFileTo(FolderItemImp* destination) override;
  bool MoveFileTo(FolderItemImp* destination) override;
  void MakeFileExecutable() override;
  // The parameters are split at every space.
  bool Launch(const string& parameters, bool activate) override;

 private:
  // Going forward through a folder costs no system call while the generation stays the same.
  struct Walk {
    NodeRef folder;  // keeps the listing for the next look
    std::shared_ptr<const FolderListing> listing;
    uint32_t generation = 0;
    int32_t nextIndex = 0;
  };

  // Looks the item up, and records the outcome.
  FileResult<ItemStatus> ValidateRef();
  // Records the outcome of a change to a folder's contents.
  bool Changed(FileStatus status);
  FileStatus BeginWalk();
  FileStatus CreateOrReplace(ItemAttributes attributes);
  CatalogItem TargetAt(FolderItemImp& destination) const;
  string GetAccount(Account account);
  bool SetAccount(Account account, const string& name);

  Walk walk_;
  bool extensionHidden_ = false;  // as last read, or what a file created later is to get
};

// The running executable's POSIX path, or its folder's with a final "/".
string ComputeApplicationPath(bool folderOnly);

void RaiseRelativeShellPath();

}  // namespace duzevu
