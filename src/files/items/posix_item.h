// The item that names a file by its POSIX path alone and asks the system about that path at every call; nothing is
// remembered. The library makes one for the running executable; the FolderItem class uses FSRef items instead.
//
// Its last error is the system's errno, untranslated.

#pragma once

#include <sys/stat.h>

#include <vector>

#include "files/items/folder_item_imp.h"
#include "platform/files/ownership.h"

namespace duzevu {

class FolderItemImpPOSIX : public FolderItemImp {
 public:
  // A path that does not start with "/" lies in the application's folder. A folder's path gets a final "/". When the
  // folder that would hold the item is missing, `parentMissing` is set; it is never cleared.
  explicit FolderItemImpPOSIX(const string& path, bool* parentMissing = nullptr);

  // The text as it stands: a backslash is part of a name. Null for a zero byte.
  static FileItem ConstructFromShellPath(const string& path);
  // Null for any URL but a file URL without a host.
  static FileItem ConstructFromURL(const string& url);
  // Reads GetSaveInfo's form; null when it names nothing. A relative path needs `relativeTo`.
  static FileItem ConstructFromSaveInfoString(const string& info, FolderItemImp* relativeTo);
  // The executable, by the path that the system knows it by.
  static FileItem GetAppFolderItem();
  // The executable's path, or its folder's with a final "/".
  static string GetPathToApplication(bool folderOnly);
  // `relPath` from the folder of `relFold`, or from `relFold` itself when it is a folder. Empty above the root.
  static string RelativePathToAbsolutePath(const string& relPath, FolderItemImp* relFold);

  void MapError(int32_t code) { lastError_ = code; }
  // A picture format from the name's extension, else 350 for a file that starts with "BM", else 0.
  int32_t GetPictureFormat();
  bool IsValidSoundFormat() { return true; }

  // The path as it was made or last renamed.
  virtual string GetStoredPath() { return path_; }
  // From the folder of `base`, or from `base` itself when it is a folder; "../" climbs out of it.
  virtual string GetRelativePath(FolderItemImp* base);

  FolderItemImp& operator=(const FolderItemImp& other) override;
  FileItem Clone() const override;

  bool Exists() override;
  bool IsAlias() override;
  // A link to a folder is none.
  bool IsDirectory() override;

  string GetName() override;
  // The names on disk, in which ":" is a character like any other.
  bool IsChildName(const string& name) override;
  // Neither replaces an existing item.
  bool SetName(const string& name) override;
  string GetDisplayName() override { return GetName(); }
  bool SetDisplayName(const string& name) override { return SetName(name); }
  string GetAbsolutePath() override { return path_; }
  string GetShellPath() override;
  // Relative to `base`, and absolute; with no base, only absolute.
  string GetSaveInfo(FolderItemImp* base, eSaveInfoMode mode) override;

  int32_t GetPermissions() override;
  bool SetPermissions(int32_t mode) override;
  string GetOwner() override { return GetAccount(Account::kOwner); }
  // A name that nobody has fails with EINVAL.
  bool SetOwner(const string& name) override { return SetAccount(Account::kOwner, name); }
  string GetGroup() override { return GetAccount(Account::kGroup); }
  bool SetGroup(const string& name) override { return SetAccount(Account::kGroup, name); }
  // Whether the name starts with a dot, which SetVisible adds or takes away.
  bool GetVisible() override;
  bool SetVisible(bool visible) override;
  // The system's answer, as the library's own lock means nothing here.
  bool GetLocked() override { return !IsCurrentlyWriteable(); }
  bool SetLocked(bool) override { return false; }
  // The time of the last change of the item's status stands in for its creation.
  double GetCreationDate() override;
  bool SetCreationDate(double) override { return false; }
  double GetModificationDate() override;
  bool SetModificationDate(double seconds) override;
  bool IsCurrentlyReadable() override;
  bool IsCurrentlyWriteable() override;
  // A link's own length.
  uint64_t GetLength() override;
  bool SetLength(uint64_t length) override;

  FileItem GetParent() override;
  FileItem GetSpecialFolder(uint32_t code) override;
  // Every entry, hidden ones too, in the system's order.
  int32_t GetChildCount() override;
  FileItem GetChildByIndex(int32_t index, int32_t depth) override;
  // Null for a name with "/" or a zero byte, which would name something else.
  FileItem GetChildByName(const string& name, int32_t depth) override;
  // One link only. A relative target starts from the folder that really holds the link, as the system's does.
  FileItem ResolveAlias(int32_t depth) override;

  FileStream OpenFile(bool canRead, bool canWrite) override;
  // The type is not kept. An existing file is emptied.
  FileStream CreateFile(const string& typeName) override;
  bool CreateFolder() override;
  // Only an empty folder.
  bool DeleteFile() override;
  // A file with cp, and with mv whatever it is; a folder is not copied. Virtual destinations go through streams.
  // Onto the file itself, nothing is done and the answer is true.
  bool CopyFileTo(FolderItemImp* destination) override;
  bool MoveFileTo(FolderItemImp* destination) override;
  void MakeFileExecutable() override;
  // Starts an executable file with the parameters as one argument; anything else is left alone.
  bool Launch(const string& parameters, bool activate) override;

 protected:
  struct Verbatim {};
  FolderItemImpPOSIX(Verbatim, string path) : path_(std::move(path)) {}

  // A new item of this back end, for a path that was worked out from this item's.
  virtual FileItem Make(const string& path) const;
  // What the system calls take.
  std::string PathBytes() const { return std::string(path_.Bytes()); }
  // Records errno and gives false.
  bool Failed();
  // A child by its bytes, joined to this folder's path with one "/".
  string ChildPath(std::string_view name) const;
  // Where GetParent cuts the path.
  size_t ParentLength() const;
  bool Rename(const string& newName);

  string path_;

 private:
  bool Stat(bool ofLink, struct stat* facts);
  double DateOf(bool modification);
  bool RunCommand(std::vector<std::string> arguments);
  // Whether a copy or move to `destination` would land on this very file, which then needs nothing done: cp refuses
  // it, and mv onto a link to the file would replace the file with the link.
  bool IsOwnTarget(const std::string& destination);
  string GetAccount(Account account);
  bool SetAccount(Account account, const string& name);
};

}  // namespace duzevu
