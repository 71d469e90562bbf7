#include "files/items/virtual_item.h"

#include "files/volumes/item_header.h"
#include "streams/file_types.h"
#include "values/dates/date_imp.h"

namespace duzevu {
namespace {

constexpr uint32_t kSystemCreator = FourCharCode("MACS");
constexpr uint32_t kDiskType = FourCharCode("disk");

}  // namespace

FileItem FolderItemImpVirtual::Root(VirtVolObject* volume) {
  VFileRef root = volume && volume->volume ? volume->volume->GetRoot() : VFileRef{};
  string name = root.name;
  return FileItem(new FolderItemImpVirtual(Ref(volume), std::move(name), std::move(root), true));
}

FolderItemImp& FolderItemImpVirtual::operator=(const FolderItemImp& other) {
  if (const auto* twin = dynamic_cast<const FolderItemImpVirtual*>(&other); twin && twin != this) {
    volume_ = twin->volume_;
    name_ = twin->name_;
    held_ = twin->held_;
    isRoot_ = twin->isRoot_;
  }
  return *this;
}

FileItem FolderItemImpVirtual::Clone() const {
  return FileItem(new FolderItemImpVirtual(volume_, name_, held_, isRoot_));
}

VFileRef FolderItemImpVirtual::FileRef() {
  VHFSVolume* directory = Directory();
  if (!directory) return {};
  return isRoot_ ? directory->GetRoot() : directory->FindChild(held_, name_);
}

VFileInfo FolderItemImpVirtual::GetFileInfo() {
  VFileRef item = FileRef();
  return item.Exists() ? Directory()->GetFileInfo(item) : VFileInfo{};
}

bool FolderItemImpVirtual::IsSameFileAs(FolderItemImp& other) {
  auto* twin = dynamic_cast<FolderItemImpVirtual*>(&other);
  if (!twin || twin->volume_ != volume_) return false;
  VFileRef item = FileRef();
  return item.Exists() && item.id == twin->FileRef().id;
}

bool FolderItemImpVirtual::NameIsTaken(const VFileRef& folder, const string& name, uint32_t self) {
  VFileRef sibling = Directory()->FindChild(folder, name);
  return sibling.Exists() && sibling.id != self;
}

// ---- Names and paths ----

bool FolderItemImpVirtual::SetName(const string& name) {
  VFileRef item = FileRef();
  if (!item.Exists() || !VHFSVolume::IsName(name)) return false;
  if (!isRoot_ && NameIsTaken(held_, name, item.id)) return false;
  if (!Directory()->SetFileName(item, name)) return false;
  name_ = item.name;
  return true;
}

string FolderItemImpVirtual::GetAbsolutePath() {
  std::string path(name_.GetUTF8String().Bytes());
  for (FileItem folder = GetParent(); folder; folder = folder->GetParent()) {
    path.insert(0, std::string(folder->GetName().GetUTF8String().Bytes()) + "/");
  }
  return string(path, kEncodingUTF8);
}

// ---- Attributes ----

string FolderItemImpVirtual::GetTypeString() {
  VFileRef item = FileRef();
  if (!item.Exists()) return {};
  if (item.IsFolder()) return getFileType(item.name, kSystemCreator, isRoot_ ? kDiskType : kFolderType);
  return getFileType(item.name, kAnyFileCode, item.type);
}

uint32_t FolderItemImpVirtual::GetFourCharType() {
  VFileRef item = FileRef();
  return item.Exists() ? item.type : kAnyFileCode;
}

bool FolderItemImpVirtual::SetFourCharType(uint32_t type) {
  VFileRef item = FileRef();
  return item.IsFile() && Directory()->SetFileType(item, type);
}

bool FolderItemImpVirtual::ChangeDates(double VFileInfo::*date, double seconds) {
  VFileRef item = FileRef();
  if (!item.IsFile()) return false;
  VFileInfo info = Directory()->GetFileInfo(item);
  info.*date = seconds;
  return Directory()->SetFileInfo(info);
}

bool FolderItemImpVirtual::SetCreationDate(double seconds) { return ChangeDates(&VFileInfo::creationDate, seconds); }

bool FolderItemImpVirtual::SetModificationDate(double seconds) {
  return ChangeDates(&VFileInfo::modificationDate, seconds);
}

int32_t FolderItemImpVirtual::GetDirID() {
  if (!FileRef().Exists()) return 0;
  return isRoot_ ? kRootDirectoryIDnum : static_cast<int32_t>(held_.id);
}

uint64_t FolderItemImpVirtual::GetLength() { return item_header::ContentLengthOf(GetFileInfo().length); }

bool FolderItemImpVirtual::SetLength(uint64_t length) {
  VFileRef item = FileRef();
  if (!item.IsFile() || length > INT32_MAX) return false;
  VFileInfo info = Directory()->GetFileInfo(item);
  info.length = static_cast<double>(length);
  return Directory()->SetFileInfo(info);
}

// ---- Other items ----

FileItem FolderItemImpVirtual::GetParent() {
  VHFSVolume* directory = Directory();
  if (isRoot_ || !directory || !held_.Exists()) return nullptr;
  // The held folder's own name and place, which may have changed since this item was made.
  VFileRef folder = directory->LoadFileInfo(held_.id);
  if (!folder.IsFolder() || !directory->IsWithin(folder.id, kRootDirectoryIDnum)) return nullptr;
  if (folder.id == kRootDirectoryIDnum) return Root(volume_.get());
  VFileRef above = directory->GetParent(folder);
  if (!above.IsFolder()) return nullptr;
  return FileItem(new FolderItemImpVirtual(volume_, folder.name, std::move(above), false));
}

int32_t FolderItemImpVirtual::GetChildCount() {
  VFileRef folder = FileRef();
  const auto* children = folder.IsFolder() ? Directory()->GetChildren(folder) : nullptr;
  return children ? static_cast<int32_t>(children->size()) : 0;
}

FileItem FolderItemImpVirtual::GetChildByIndex(int32_t index, int32_t) {
  VFileRef folder = FileRef();
  const auto* children = folder.IsFolder() ? Directory()->GetChildren(folder) : nullptr;
  if (!children || index < 0 || static_cast<size_t>(index) >= children->size()) return nullptr;
  return FileItem(new FolderItemImpVirtual(volume_, (*children)[index].name, std::move(folder), false));
}

FileItem FolderItemImpVirtual::GetChildByName(const string& name, int32_t) {
  VFileRef folder = FileRef();
  return folder.IsFolder() ? FileItem(new FolderItemImpVirtual(volume_, name, std::move(folder), false)) : nullptr;
}

// ---- Contents and changes ----

FileStream FolderItemImpVirtual::OpenFile(bool, bool) {
  VFileRef item = FileRef();
  std::unique_ptr<VFile> stream = item.IsFile() ? Directory()->OpenFile(item) : nullptr;
  if (!stream) return nullptr;
  stream->SetVirtVolObject(volume_.get());
  stream->swapBytes_ = stream->swapDoubles_ = true;
  return stream;
}

bool FolderItemImpVirtual::Empty(VFileRef& file) {
  // Every stream may write, and a file that one writes is not replaced; on disk either.
  if (Directory()->IsOpen(file)) return false;
  VFileInfo info = Directory()->GetFileInfo(file);
  info.length = 0;
  info.modificationDate = DateImp::CurrentTotalSeconds();
  return Directory()->SetFileType(file, kAnyFileCode) && Directory()->SetFileInfo(info);
}

FileStream FolderItemImpVirtual::CreateFile(const string&) {
  VFileRef file = FileRef();
  if (!Directory() || file.IsFolder()) return nullptr;
  bool made = !file.Exists();
  if (made)
    file = Directory()->CreateFile(held_, name_, kAnyFileCode);
  else if (!Empty(file))
    return nullptr;
  std::unique_ptr<VFile> stream = file.Exists() ? Directory()->OpenFile(file) : nullptr;
  if (stream) {
    stream->SetVirtVolObject(volume_.get());
  } else if (made && file.Exists()) {
    // A file that no stream can write would be left standing, empty, as though it had been written.
    Directory()->DeleteFile(file);
  }
  return stream;
}

bool FolderItemImpVirtual::CreateFolder() {
  return Directory() && !FileRef().Exists() && Directory()->CreateDirectory(held_, name_).Exists();
}

bool FolderItemImpVirtual::DeleteFile() {
  VFileRef item = FileRef();
  return item.Exists() && Directory()->DeleteFile(item);
}

int32_t FolderItemImpVirtual::TakeReplacement(FolderItemImp& replacement) {
  auto* twin = dynamic_cast<FolderItemImpVirtual*>(&replacement);
  VFileRef old = FileRef(), fresh = twin && twin->volume_ == volume_ ? twin->FileRef() : VFileRef{};
  if (!old.IsFile() || !fresh.IsFile()) return kNotAFile;
  VHFSVolume* directory = Directory();
  if (directory->IsOpen(old)) return kFileBusy;
  string spareName = fresh.name;
  if (directory->SetFileName(fresh, old.name) && directory->DeleteFile(old)) return kFileOK;
  int32_t failure = directory->LastError();
  directory->SetFileName(fresh, spareName);
  return failure;
}

// Within one volume a move changes the tree in place; to anywhere else it copies and then deletes. What stood at the
// destination goes last, so that a failure on the way loses nothing.
bool FolderItemImpVirtual::MoveFileTo(FolderItemImp* destination) {
  VHFSVolume* directory = Directory();
  if (!directory || !destination) return false;
  if (destination == this) return true;
  auto* target = dynamic_cast<FolderItemImpVirtual*>(destination);
  if (!target || target->volume_ != volume_) return FolderItemImp::MoveFileTo(destination);

  VFileRef item = FileRef(), there = target->FileRef();
  if (!item.Exists()) return false;
  if (there.id == item.id) return SetName(target->name_);  // the same item, perhaps under another case
  if (there.IsFolder()) return !NameIsTaken(there, item.name, item.id) && directory->MoveFile(item, there);

  VFileRef folder = target->isRoot_ ? VFileRef{} : directory->LoadFileInfo(target->held_.id);
  if (!folder.IsFolder() || !VHFSVolume::IsName(target->name_)) return false;
  if (item.IsFolder() && directory->IsWithin(folder.id, item.id)) return false;
  if (there.Exists() && directory->IsOpen(there)) return false;
  VFileRef from = directory->GetParent(item);
  string name = item.name;
  if (!directory->MoveFile(item, folder)) return false;
  if (directory->SetFileName(item, target->name_) && (!there.Exists() || directory->DeleteFile(there))) return true;
  directory->SetFileName(item, name);
  directory->MoveFile(item, from);
  return false;
}

}  // namespace duzevu
