#include "files/items/fsspec_item.h"

#include <algorithm>

#include "base/errors.h"
#include "files/items/path_text.h"
#include "files/items/special_folder_table.h"
#include "platform/desktop/desktop.h"
#include "platform/files/forks.h"
#include "platform/files/records.h"
#include "platform/files/volumes.h"
#include "streams/data_file.h"

namespace duzevu {
namespace {

constexpr double kLatestDate = 255'485'231'999;  // the end of the year 9999

constexpr struct {
  std::string_view name;
  uint32_t creator, type;
} kBuiltInTypes[] = {
    {"styledText", FourCharCode("ttxt"), FourCharCode("TEXT")},
    {"text", FourCharCode("ttxt"), FourCharCode("TEXT")},
    {"picture", FourCharCode("prvw"), FourCharCode("PICT")},
    {"_none", 0, 0},
};

int64_t WholeSeconds(double seconds) { return seconds > 0 ? static_cast<int64_t>(std::min(seconds, kLatestDate)) : 0; }

}  // namespace

CatalogItem PlaceOf(FolderItemImp* item) {
  if (!item || item->IsVirtual()) return {};
  if (auto* own = dynamic_cast<FolderItemImpMac*>(item)) return own->Place();
  return CatalogItem::AtPath(item->GetPOSIXPath().Bytes()).value_or(CatalogItem());
}

void FolderItemImpMac::GetCreatorAndTypeCode(const string& typeName, uint32_t* creator, uint32_t* type) {
  uint32_t foundCreator = kAnyFileCode, foundType = kAnyFileCode;
  for (const auto& builtIn : kBuiltInTypes) {
    if (!typeName.Matches(builtIn.name)) continue;
    foundCreator = builtIn.creator;
    foundType = builtIn.type;
  }
  getMacCreatorType(typeName, foundCreator, foundType);
  if (creator) *creator = foundCreator;
  if (type) *type = foundType;
}

FolderItemImp& FolderItemImpMac::operator=(const FolderItemImp& other) {
  Require(!other.IsVirtual(), "not other.IsVirtual()");
  item_ = PlaceOf(other.Clone().get());
  return *this;
}

FSSpec FolderItemImpMac::GetFSSpec() const { return MakeFSSpec(item_); }

std::optional<int32_t> FolderItemImpMac::GetItemDirID() {
  return IsDirectory() ? std::optional(IDOfItem(item_)) : std::nullopt;
}

bool FolderItemImpMac::IsOfKind(ItemStatus::Kind kind) const {
  auto status = StatItem(item_);
  return status && status->kind == kind;
}

bool FolderItemImpMac::IsChildName(const string& name) {
  std::optional<std::string> bytes = ConvertWholeForFileSystem(name);
  return bytes && CatalogItem::IsName(*bytes);
}

bool FolderItemImpMac::IsTrashFolder() {
  return IsDirectory() && PlaceOf(GetSpecialFolder(kTrashFolderCode).get()).Path() == item_.Path();
}

string FolderItemImpMac::GetAbsolutePath() {
  std::string path = item_.Name() + (IsDirectory() ? ":" : "");
  for (CatalogItem item = item_; item.Folder() && !IsVolumeRoot(item);) {
    item = item.Parent();
    path.insert(0, item.Name() + ':');
  }
  return TextFromFileSystem(path);
}

bool FolderItemImpMac::GetLocked() {
  auto info = FSpGetItemInfo(item_);
  return (info && info->locked) || IsOnLockedVolume(item_);
}

bool FolderItemImpMac::SetLocked(bool locked) { return ChangeItemInfo(&ItemInfo::locked, locked) == kFileOK; }

string FolderItemImpMac::GetTypeString() {
  return StatItem(item_) ? getFileType(GetName(), GetFourCharCreator(), GetFourCharType()) : string();
}

uint32_t FolderItemImpMac::GetFourCharType() {
  auto info = FSpGetItemInfo(item_);
  if (!info) return kAnyFileCode;
  if (info->kind != ItemStatus::kFolder) return info->type;
  return IsVolumeRoot(item_) ? FourCharCode("disk") : FourCharCode("fold");
}

bool FolderItemImpMac::SetFourCharType(uint32_t code) {
  return !IsDirectory() && ChangeItemInfo(&ItemInfo::type, code) == kFileOK;
}

uint32_t FolderItemImpMac::GetFourCharCreator() {
  auto info = FSpGetItemInfo(item_);
  if (!info) return kAnyFileCode;
  return info->kind == ItemStatus::kFolder ? FourCharCode("MACS") : info->creator;
}

bool FolderItemImpMac::SetFourCharCreator(uint32_t code) {
  return !IsDirectory() && ChangeItemInfo(&ItemInfo::creator, code) == kFileOK;
}

double FolderItemImpMac::GetCreationDate() {
  auto info = FSpGetItemInfo(item_);
  return info ? info->CreationDate() : 0;
}

bool FolderItemImpMac::SetCreationDate(double seconds) {
  return ChangeItemInfo(&ItemInfo::creationDate, WholeSeconds(seconds)) == kFileOK;
}

double FolderItemImpMac::GetModificationDate() {
  auto status = StatItem(item_);
  return status ? ToCatalogDate(status->modified) : 0;
}

bool FolderItemImpMac::SetModificationDate(double seconds) {
  return ChangeItemInfo(&ItemInfo::modified, FromCatalogDate(WholeSeconds(seconds))) == kFileOK;
}

bool FolderItemImpMac::SetLength(uint64_t length) {
  auto fork = FSOpenFile64(item_, kForkWrite);
  if (!fork) return false;
  FileStatus status = FSSetEOF64(*fork, length);
  return FSClose64(*fork) == kFileOK && status == kFileOK;
}

int32_t FolderItemImpMac::GetResourceForkLength() {
  if (!IsOfKind(ItemStatus::kFile)) return 0;
  return std::min<uint64_t>(ResourceForkLength(item_).value_or(0), INT32_MAX);
}

FileStream FolderItemImpMac::OpenFile(bool canRead, bool canWrite) {
  int mode = canRead == canWrite ? DataFile::kReadWrite : canRead ? DataFile::kRead : DataFile::kWrite;
  return DataFile::OpenFromPath(GetPOSIXPath(), mode, &lastError_);
}

ResourceFileNumber FolderItemImpMac::OpenResourceFork() {
  return duzevu::OpenResourceFork(item_, ResourceAccess::kWriteIfAllowed).value_or(kNoResourceFile);
}

bool FolderItemImpMac::MoveToTrash() {
  FileItem trash = GetSpecialFolder(kTrashFolderCode);
  return trash && MoveFileTo(trash.get());
}

void FolderItemImpMac::ShowOnDisk() { RevealOnDesktop(item_); }

}  // namespace duzevu
