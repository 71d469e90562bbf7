// The file item: what stands behind every FolderItem. One object names one file or folder, which need not exist. A back
// end overrides what it can do, and the rest answers as below.

#pragma once

#include <memory>
#include <vector>

#include "core/objects/ref.h"
#include "duzevu/folder_items.h"
#include "files/items/error_codes.h"
#include "platform/files/resource_file.h"
#include "streams/file_types.h"

namespace duzevu {

struct EditControlObject;
struct PictureObject;

using FileItem = std::unique_ptr<FolderItemImp>;
using FileStream = std::unique_ptr<RandomAccessMechanism>;

enum eSaveInfoMode : int32_t { kSaveInfoDefaultMode, kSaveInfoRelativeMode, kSaveInfoAbsoluteMode };

// How many aliases in a row are followed by those who follow any.
inline constexpr int32_t kResolveAliases = 64;
inline constexpr int32_t kKeepAliases = 0;

// A back end trusts what it remembers of the disk only while this number stays the same. It moves at every pass of the
// loop, and whenever an item has changed a folder's contents.
extern uint32_t currentFileGeneration;
void FileSystemYield();

struct FolderItemImp {
  // These make FSRef items; see FolderItemImpMac2 for the forms of path. Only the first never gives null.
  static FileItem ConstructFromAbsolutePath(const string& path, bool* invalid);
  static FileItem ConstructFromShellPath(const string& path, bool resolve);
  static FileItem ConstructFromURL(const string& url, bool resolve);
  static FileItem ConstructFromSaveInfoString(const string& info, FolderItemImp* base);
  static FileItem ConstructFromSpecialFolder(uint32_t code);

  static bool IsSaveInfoString(const string& text);
  // The path of a file URL, without its first "/" and with `separator` for the others. Empty for any other URL, for one
  // with a host, and for one that encodes the separator or a zero byte.
  static string DecodeURL(const string& url, char separator);

  FolderItemImp() = default;
  FolderItemImp(const FolderItemImp&) = delete;
  virtual ~FolderItemImp() = default;
  // Makes this item name what the other names. Neither copies the last error.
  virtual FolderItemImp& operator=(const FolderItemImp&) { return *this; }
  virtual FileItem Clone() const { return std::make_unique<FolderItemImp>(); }

  virtual bool Exists() { return false; }
  virtual bool IsAlias() { return false; }
  virtual bool IsDirectory() { return false; }
  virtual bool IsVirtual() const { return false; }
  virtual bool IsTrashFolder() { return false; }
  // Whether both lead to one existing file. A virtual back end must answer for its own items.
  virtual bool IsSameFileAs(FolderItemImp& other);

  // ---- Names and paths ----

  virtual string GetName() { return {}; }
  // Whether a folder of this back end can hold an item of that name, as another back end gives it: one name that walks
  // no path. Every back end has its own; this one takes only what all of them take.
  virtual bool IsChildName(const string& name);
  virtual bool SetName(const string&) { return false; }
  virtual string GetDisplayName() { return GetName(); }
  virtual bool SetDisplayName(const string& name) { return SetName(name); }
  virtual string GetAbsolutePath() { return GetName(); }
  virtual string GetPOSIXPath() { return GetAbsolutePath(); }
  // The absolute path as one word for the shell, whatever its names hold.
  virtual string GetShellPath();
  // Made of the names of the item and its ancestors.
  virtual string GetURL();
  virtual string GetSaveInfo(FolderItemImp* /*relativeTo*/, eSaveInfoMode) { return {}; }

  // ---- Attributes. Dates are seconds since 1904-01-01 00:00 local time. ----

  virtual bool GetExtensionVisible() { return true; }
  virtual bool SetExtensionVisible(bool) { return false; }
  virtual int32_t GetPermissions() { return 0; }
  virtual bool SetPermissions(int32_t) { return false; }
  virtual string GetOwner() { return {}; }
  virtual bool SetOwner(const string&) { return false; }
  virtual string GetGroup() { return {}; }
  virtual bool SetGroup(const string&) { return false; }
  virtual bool GetVisible() { return true; }
  virtual bool SetVisible(bool) { return false; }
  virtual bool GetLocked() { return false; }
  virtual bool SetLocked(bool) { return false; }
  virtual string GetTypeString() { return {}; }
  virtual uint32_t GetFourCharType() { return kAnyFileCode; }
  virtual bool SetFourCharType(uint32_t) { return false; }
  virtual uint32_t GetFourCharCreator() { return kAnyFileCode; }
  virtual bool SetFourCharCreator(uint32_t) { return false; }
  virtual double GetCreationDate() { return 0; }
  virtual bool SetCreationDate(double) { return false; }
  virtual double GetModificationDate() { return GetCreationDate(); }
  virtual bool SetModificationDate(double) { return false; }
  virtual int32_t GetVRefNum() { return 0; }
  // Of the folder that holds the item.
  virtual int32_t GetDirID() { return 0; }
  virtual int32_t GetSelectedFilterIndex() { return -1; }
  virtual bool SetSelectedFilterIndex(int32_t) { return false; }
  virtual bool IsCurrentlyReadable() { return true; }
  // Finds out by writing, and undoes what it wrote.
  virtual bool IsCurrentlyWriteable();
  virtual uint64_t GetLength() { return 0; }
  virtual bool SetLength(uint64_t) { return false; }
  virtual int32_t GetResourceForkLength() { return 0; }

  // ---- Other items. A depth is how many aliases in a row to follow. ----

  virtual FileItem GetParent() { return nullptr; }
  // For a special-folder code or a four-character folder type.
  virtual FileItem GetSpecialFolder(uint32_t) { return nullptr; }
  virtual int32_t GetChildCount() { return 0; }
  // Counts from 0.
  virtual FileItem GetChildByIndex(int32_t /*index*/, int32_t /*depth*/) { return nullptr; }
  virtual FileItem GetChildByName(const string&, int32_t /*depth*/) { return nullptr; }
  // Null when the answer is this item itself; see Resolved.
  virtual FileItem ResolveAlias(int32_t /*depth*/) { return nullptr; }
  // All at once, so that deleting one shifts no other. Aliases stay aliases.
  std::vector<FileItem> GetChildren();

  // ---- Contents and changes ----

  virtual FileStream OpenFile(bool /*canRead*/, bool /*canWrite*/) { return nullptr; }
  virtual ResourceFileNumber OpenResourceFork() { return kNoResourceFile; }
  // Whether an existing file is replaced is up to the back end.
  virtual FileStream CreateFile(const string& /*typeName*/) { return nullptr; }
  virtual bool CreateFolder() { return false; }
  // Also deletes an empty folder.
  virtual bool DeleteFile() { return false; }
  // With all that it holds. Stops at the first failure, and keeps that error.
  virtual bool DeleteFolder();
  // Puts `replacement`, a file beside this existing one, in its place: it takes this name, and what stood here goes. A
  // failure leaves both as they were. On disk the two change places in one step, and the file keeps its attributes.
  virtual int32_t TakeReplacement(FolderItemImp& replacement);
  // Makes the file hold these bytes alone. What it held stays until they are all written, and a failure leaves it so.
  bool WriteContent(std::string_view bytes);
  // Into a destination that is a folder, else onto it. These two go through streams and replace what is there only once
  // the copy is whole; a failure leaves the target as it was.
  virtual bool CopyFileTo(FolderItemImp* destination);
  virtual bool MoveFileTo(FolderItemImp* destination);
  virtual bool MoveToTrash() { return false; }
  virtual void MakeFileExecutable() {}
  virtual bool Launch(const string& /*parameters*/, bool /*activate*/) { return false; }
  virtual void ShowOnDisk() {}

  // ---- Media, which the console library reads and writes by other means or not at all ----

  static constexpr int32_t kJPEGFormat = 151;
  static constexpr int32_t kDefaultQuality = -1;

  virtual bool OpenAsStyledEditField(EditControlObject*) { return false; }
  virtual Ref<PictureObject> OpenAsImage(int32_t /*format*/) { return nullptr; }
  virtual Ref<> OpenAsMovie() { return nullptr; }
  virtual Ref<> OpenAsSound() { return nullptr; }
  virtual Ref<PictureObject> OpenAsJPEG() { return nullptr; }
  virtual bool OpenAsIcons(std::vector<Ref<PictureObject>>&) { return false; }
  virtual Ref<> OpenAsCursor() { return nullptr; }
  virtual bool SaveAsPicture(PictureObject*, int32_t /*format*/, int32_t /*quality*/) { return false; }
  virtual bool SaveAsJPEG(PictureObject* picture) { return SaveAsPicture(picture, kJPEGFormat, kDefaultQuality); }
  virtual bool SaveAsStyledEditField(EditControlObject*) { return false; }

  // Records an outcome through FolderItemErrorOf, and tells whether it was success.
  bool SetLastErrorCode(int32_t status) {
    lastError_ = FolderItemErrorOf(status);
    return status == kFileOK;
  }

  int32_t lastError_ = kNoError;
};

// Where the item leads, which may be the item itself. Null stays null.
FileItem Resolved(FileItem item, int32_t depth = kResolveAliases);

}  // namespace duzevu
