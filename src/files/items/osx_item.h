// A path-based item that also does what only the catalogue can: the library's lock, type and creator codes, copying and
// moving whole folders, and files made with codes. Its references are worked out from the path at each use, so they
// follow renames and never name a file that has gone. The library makes none itself.
//
// Its last error is the catalogue's status, untranslated.

#pragma once

#include <memory>

#include "duzevu/file_records.h"
#include "files/items/posix_item.h"
#include "platform/files/listing.h"

namespace duzevu {

class FolderItemImpOSX final : public FolderItemImpPOSIX {
 public:
  // A path that does not start with "/" lies in the application's folder, and the empty one is that folder. No "/" is
  // added for a folder. `parentMissing` tells whether the folder that would hold the item exists.
  explicit FolderItemImpOSX(const string& path, bool* parentMissing = nullptr);
  // The item that the reference names; the empty path when it names nothing.
  explicit FolderItemImpOSX(const FSRef& ref);

  // The text as it stands: a backslash is part of a name.
  static FileItem ConstructFromShellPath(const string& path);
  static void GetCreatorAndTypeCode(const string& typeName, uint32_t* creator, uint32_t* type);
  // The folder that holds the executable.
  static string GetPathToApplication(bool folderOnly);

  // True even for an item that does not exist, whose reference is then all zeros.
  bool GetFSRef(FSRef* out);
  void InitVariables();
  void CloseIterator() { listing_.reset(); }

  // A colon path, as the catalogue names the item.
  string GetAbsolutePath() override;
  string GetPOSIXPath() override { return path_; }
  string GetShellPath() override;
  bool GetLocked() override;
  bool SetLocked(bool locked) override;
  uint32_t GetFourCharType() override;
  bool SetFourCharType(uint32_t code) override;
  uint32_t GetFourCharCreator() override;
  bool SetFourCharCreator(uint32_t code) override;

  FileItem GetSpecialFolder(uint32_t code) override;
  // What the catalogue lists: sorted, and without resource forks.
  int32_t GetChildCount() override;
  // Going forward reads the folder once.
  FileItem GetChildByIndex(int32_t index, int32_t depth) override;

  // An existing file is replaced.
  FileStream CreateFile(const string& typeName) override;
  // As the catalogue deletes: not a locked item, and with the file's resource fork.
  bool DeleteFile() override;
  // These take whole folders and never replace anything; a virtual destination goes through streams.
  bool CopyFileTo(FolderItemImp* destination) override;
  bool MoveFileTo(FolderItemImp* destination) override;

 protected:
  FileItem Make(const string& path) const override { return std::make_unique<FolderItemImpOSX>(path); }

 private:
  // Where the path leads now; invalid when the folder that would hold it is missing.
  CatalogItem Place() const;
  // The catalogue's record of the item, and the status of reading it, which becomes the last error.
  FileResult<ItemInfo> Info();
  bool Record(FileStatus status);
  bool ChangeInfo(void (*change)(ItemInfo&, uint32_t), uint32_t value);
  // The target of a copy or a move: into a folder that exists, else onto the item itself.
  CatalogItem TargetAt(FolderItemImp& destination);

  std::shared_ptr<const FolderListing> listing_;  // open between GetChildByIndex calls
  NodeRef listedFolder_;
  int32_t nextIndex_ = 0;
};

}  // namespace duzevu
