// The members of FolderItem that open and change things, and what plug-ins call.

#include <cstring>

#include "duzevu/exceptions.h"
#include "files/folder_item.h"
#include "files/items/fsspec_item.h"
#include "files/streams/binary_stream.h"
#include "files/streams/resource_fork.h"
#include "files/streams/text_streams.h"
#include "platform/files/records.h"
#include "streams/data_file.h"

using namespace duzevu;

namespace {

FileStream Open(FolderItemObject* self, bool canWrite) {
  FolderItemImp* item = RequireItem(self);
  return item ? item->OpenFile(true, canWrite) : nullptr;
}

FileStream Create(FolderItemObject* self, const string& typeName) {
  FolderItemImp* item = RequireItem(self);
  return item && !item->GetLocked() ? item->CreateFile(typeName) : nullptr;
}

bool SeekToEnd(RandomAccessMechanism& stream) {
  if (!stream.IsSeekable()) return true;
  uint64_t length = stream.GetLength();
  return length != DataFile::kUnknown && stream.lastError_ == 0 && stream.SeekFromStart(length);
}

FileStream OpenForAppending(FolderItemObject* self) {
  FolderItemImp* item = RequireItem(self);
  if (!item || item->GetLocked()) return nullptr;
  bool existed = item->Exists();
  FileStream stream = item->OpenFile(true, true);
  if (!stream) return existed ? nullptr : item->CreateFile("text");
  if (SeekToEnd(*stream)) return stream;
  item->SetLastErrorCode(stream->lastError_ != 0 ? stream->lastError_ : kFileIOError);
  return nullptr;
}

void Transfer(FolderItemObject* self, bool (FolderItemImp::*operation)(FolderItemImp*), FolderItemObject* destination) {
  FolderItemImp* item = RequireItem(self);
  if (FolderItemImp* target = item ? RequireItem(destination) : nullptr) (item->*operation)(target);
}

// Null for an item of another back end.
FolderItemImpMac* WithFSSpec(FolderItemImp* item) { return dynamic_cast<FolderItemImpMac*>(item); }

}  // namespace

TextInputStreamObject* FolderItemOpenTextFile(FolderItemObject* self) {
  return NewTextInputStream(Open(self, false)).Detach();
}

TextOutputStreamObject* FolderItemCreateTextFile(FolderItemObject* self) {
  return NewTextOutputStream(Create(self, "text")).Detach();
}

TextOutputStreamObject* FolderItemAppendTextFile(FolderItemObject* self) {
  return NewTextOutputStream(OpenForAppending(self)).Detach();
}

BinaryStreamObject* FolderItemOpenBinaryFile(FolderItemObject* self, uint8_t readWrite) {
  return NewBinaryStream(Open(self, readWrite)).Detach();
}

BinaryStreamObject* FolderItemCreateBinaryFile(FolderItemObject* self, stringStorage* typeName) {
  return NewBinaryStream(Create(self, typeName)).Detach();
}

ResourceForkObject* folderOpenResourceFork(FolderItemObject* self) {
  FolderItemImp* item = RequireItem(self);
  return item ? NewResourceFork(item->OpenResourceFork()).Detach() : nullptr;
}

ResourceForkObject* folderCreateResourceFork(FolderItemObject* self, stringStorage* typeName) {
  FolderItemImpMac* item = WithFSSpec(RequireItem(self));
  uint32_t creator, type;
  if (!item || !getMacCreatorType(typeName, creator, type)) return nullptr;
  ++currentFileGeneration;
  return CreateResourceFork(item->Place(), creator, type) == kFileOK ? folderOpenResourceFork(self) : nullptr;
}

void FolderItemDelete(FolderItemObject* self) {
  if (FolderItemImp* item = RequireItem(self)) item->DeleteFile();
}

void FolderItemCreateAsFolder(FolderItemObject* self) {
  if (FolderItemImp* item = RequireItem(self)) item->CreateFolder();
}

void FolderItemCopyFileTo(FolderItemObject* self, FolderItemObject* destination) {
  Transfer(self, &FolderItemImp::CopyFileTo, destination);
}

void FolderItemMoveFileTo(FolderItemObject* self, FolderItemObject* destination) {
  Transfer(self, &FolderItemImp::MoveFileTo, destination);
}

void FolderItemLaunch(FolderItemObject* self, uint8_t activate) {
  FolderItemLaunchWithParameters(self, nullptr, activate);
}

void FolderItemLaunchWithParameters(FolderItemObject* self, stringStorage* parameters, uint8_t activate) {
  if (FolderItemImp* item = RequireItem(self)) item->Launch(parameters, activate);
}

stringStorage* FolderItemGetSaveInfo(FolderItemObject* self, FolderItemObject* relativeTo, int32_t mode) {
  FolderItemImp* item = RequireItem(self);
  if (!item) return nullptr;
  string info = item->GetSaveInfo(FolderItemGetImp(relativeTo), static_cast<eSaveInfoMode>(mode));
  return std::move(info).Tagged(kEncodingUnknown).ExtractStringStorage();
}

FolderItemObject* FolderItemGetRelative(FolderItemObject* self, stringStorage* saveInfo) {
  FolderItemImp* item = RequireItem(self);
  return item ? NewFolderItem(FolderItemImp::ConstructFromSaveInfoString(saveInfo, item)).Detach() : nullptr;
}

int32_t FolderItemGetPermissions(FolderItemObject* self) {
  FolderItemImp* item = RequireItem(self);
  return item ? item->GetPermissions() : 0;
}

void FolderItemSetPermissionsInteger(FolderItemObject* self, int32_t mode) {
  if (FolderItemImp* item = RequireItem(self)) item->SetPermissions(mode);
}

void FolderItemSetPermissionsClass(FolderItemObject* self, PermissionsObject* permissions) {
  if (!permissions) return RaiseNilObjectException();
  FolderItemSetPermissionsInteger(self, permissions->mode);
}

void FolderItemImpMakeFileExecutable(FolderItemObject* self) {
  if (FolderItemImp* item = RequireItem(self)) item->MakeFileExecutable();
}

// ---- For plug-ins ----

FolderItemImp* FolderItemGetImp(FolderItemObject* object) { return object ? object->imp_.get() : nullptr; }

FolderItemObject* FolderItemFromPath(const char* path) {
  return FolderItemFromTypedPath(string(path).Tagged(kEncodingUTF8), true, kPathTypeAbsolute).Detach();
}

FolderItemObject* FolderItemFromFSSpec(const FSSpec* spec) {
  return spec ? NewFolderItem(FolderItemImpMac::New(spec)).Detach() : nullptr;
}

void FolderItemSpec(FolderItemObject* object, FSSpec* spec) { KRVXFSSpecFromFolderItem(spec, object); }

uint8_t KRVXFSSpecFromFolderItem(FSSpec* spec, FolderItemObject* object) {
  FolderItemImpMac* item = WithFSSpec(FolderItemGetImp(object));
  if (!spec || !item || !item->Place().IsValid()) return false;
  *spec = item->GetFSSpec();
  return true;
}

// A plug-in opens what these name, and an item inside a virtual volume has no path that the host could open.
stringStorage* KRVXpathFromFolderItem(FolderItemObject* object) {
  FolderItemImp* item = FolderItemGetImp(object);
  return item && item->IsVirtual() ? nullptr : fileAbsolutePathGetter(object);
}

uint8_t ZADAPathFromFolderItem(char* buffer, FolderItemObject* object) {
  FolderItemImp* item = FolderItemGetImp(object);
  if (!buffer || !item || item->IsVirtual()) return false;
  string path = item->GetAbsolutePath();
  if (path.Length() >= kFolderItemPathBufferSize) return false;
  std::memcpy(buffer, path.CString(), path.Length() + 1);
  return true;
}

int16_t GetFSParent(const FSSpec* item, FSSpec* parent) {
  if (!item || !parent) return kBadFileParameter;
  if (item->parID == kRootParentID) return kFileNotFound;
  FSSpec nameless{item->vRefNum, item->parID};
  auto folder = ItemOfFSSpec(nameless);
  if (FileStatus failure = folder ? StatItem(*folder).Status() : folder.Status()) return failure;
  *parent = MakeFSSpec(*folder);
  return kFileOK;
}
