#include "files/items/osx_item.h"

#include "platform/files/item_info.h"

#include "base/errors.h"
#include "files/items/fsref_item.h"
#include "files/items/path_text.h"
#include "files/items/special_folder_table.h"
#include "platform/files/catalog_changes.h"
#include "platform/files/catalog_item.h"
#include "platform/files/open_file.h"
#include "platform/files/records.h"
#include "streams/data_file.h"

namespace duzevu {
namespace {

constexpr uint32_t kFirstSpecialFolder = 1000, kLastSpecialFolder = 1047;

string PathOfPlace(const FileResult<CatalogItem>& place) {
  return place ? TextFromFileSystem(place->Path()) : string();
}

}  // namespace

FolderItemImpOSX::FolderItemImpOSX(const string& path, bool* parentMissing)
    : FolderItemImpPOSIX(Verbatim(), TextFromFileSystem(ConvertForFileSystem(path))) {
  if (!path_.Bytes().starts_with('/')) {
    std::string folder(GetPathToApplication(true).Bytes());
    if (folder.ends_with('/') && folder.size() > 1) folder.pop_back();
    if (!path_.IsEmpty()) folder.append("/").append(path_.Bytes());
    path_ = TextFromFileSystem(folder);
  }
  if (!parentMissing) return;
  FileItem parent = GetParent();
  *parentMissing = !parent || !parent->Exists();
}

FolderItemImpOSX::FolderItemImpOSX(const FSRef& ref) : FolderItemImpPOSIX(Verbatim(), PathOfPlace(ItemOfFSRef(ref))) {}

FileItem FolderItemImpOSX::ConstructFromShellPath(const string& path) {
  if (HasZeroByte(path.Bytes())) return nullptr;
  return std::make_unique<FolderItemImpOSX>(path);
}

void FolderItemImpOSX::GetCreatorAndTypeCode(const string& typeName, uint32_t* creator, uint32_t* type) {
  FolderItemImpMac::GetCreatorAndTypeCode(typeName, creator, type);
}

string FolderItemImpOSX::GetPathToApplication(bool) { return ComputeApplicationPath(true); }

void FolderItemImpOSX::InitVariables() {
  lastError_ = kNoError;
  CloseIterator();
  nextIndex_ = 0;
}

CatalogItem FolderItemImpOSX::Place() const { return CatalogItem::AtPath(PathBytes()).value_or(CatalogItem()); }

bool FolderItemImpOSX::Record(FileStatus status) {
  lastError_ = status;
  return status == kFileOK;
}

bool FolderItemImpOSX::GetFSRef(FSRef* out) {
  CatalogItem place = Place();
  if (out) *out = StatItem(place) ? MakeFSRef(place) : FSRef{};
  return true;
}

// ---- Names and attributes ----

string FolderItemImpOSX::GetAbsolutePath() {
  CatalogItem place = Place();
  return place.IsValid() ? FolderItemImpMac::New(place)->GetAbsolutePath() : path_;
}

string FolderItemImpOSX::GetShellPath() { return TextFromFileSystem(EscapeShellPath(PathBytes())); }

FileResult<ItemInfo> FolderItemImpOSX::Info() {
  auto info = FSpGetItemInfo(Place());
  Record(info.Status());
  return info;
}

bool FolderItemImpOSX::ChangeInfo(void (*change)(ItemInfo&, uint32_t), uint32_t value) {
  auto info = Info();
  if (!info) return false;
  change(*info, value);
  return Record(FSpSetItemInfo(Place(), *info));
}

bool FolderItemImpOSX::GetLocked() {
  if (!Exists()) return false;
  auto info = Info();
  return info && info->locked;
}

bool FolderItemImpOSX::SetLocked(bool locked) {
  return Exists() && ChangeInfo([](ItemInfo& info, uint32_t value) { info.locked = value; }, locked);
}

uint32_t FolderItemImpOSX::GetFourCharType() {
  auto info = Info();
  return info ? info->type : kAnyFileCode;
}

bool FolderItemImpOSX::SetFourCharType(uint32_t code) {
  return ChangeInfo([](ItemInfo& info, uint32_t value) { info.type = value; }, code);
}

uint32_t FolderItemImpOSX::GetFourCharCreator() {
  auto info = Info();
  return info ? info->creator : kAnyFileCode;
}

bool FolderItemImpOSX::SetFourCharCreator(uint32_t code) {
  return ChangeInfo([](ItemInfo& info, uint32_t value) { info.creator = value; }, code);
}

// ---- Other items ----

FileItem FolderItemImpOSX::GetSpecialFolder(uint32_t code) {
  if (code < kFirstSpecialFolder || code > kLastSpecialFolder) return nullptr;
  auto folder = FindSpecialFolder(code, Place());
  return Record(folder.Status()) ? Make(TextFromFileSystem(folder->Path())) : nullptr;
}

int32_t FolderItemImpOSX::GetChildCount() {
  auto status = StatItem(Place());
  if (!status || status->kind != ItemStatus::kFolder) return 0;
  auto listing = ListFolder(Place().Node());
  return listing ? (*listing)->names.size() : 0;
}

FileItem FolderItemImpOSX::GetChildByIndex(int32_t index, int32_t depth) {
  if (index <= 0 || index < nextIndex_) CloseIterator();
  if (index < 0) return nullptr;
  if (!listing_) {
    nextIndex_ = 0;
    listedFolder_ = Place().Node();
    auto listing = ListFolder(listedFolder_);
    if (!Record(listing.Status())) return nullptr;
    listing_ = *listing;
  }
  if (index >= std::ssize(listing_->names)) {
    CloseIterator();
    return nullptr;
  }
  FileItem child = Make(ChildPath(SwapSeparators(listing_->names[index])));
  nextIndex_ = index + 1;
  if (depth <= 0) return child;
  FileItem resolved = child->ResolveAlias(depth);
  return resolved ? std::move(resolved) : std::move(child);
}

// ---- Changes ----

FileStream FolderItemImpOSX::CreateFile(const string& typeName) {
  ItemAttributes codes;
  GetCreatorAndTypeCode(typeName, &codes.creator, &codes.type);
  CatalogItem place = Place();
  if (IsSpecialItem(place)) return OpenFile(true, true);
  // The new file's descriptor goes at once, so that the data file can take the lock.
  auto create = [&] { return CreateFileItem(place, codes).Status(); };
  FileStatus created = create();
  if (created == kDuplicateFileName) {
    if (!Record(DeleteItem(place))) return nullptr;
    created = create();
  }
  if (!Record(created)) return nullptr;
  ++currentFileGeneration;
  FileStream file = DataFile::OpenFromFSSpec(place, DataFile::kWrite, &lastError_);
  if (file) lastError_ = kNoError;
  return file;
}

bool FolderItemImpOSX::DeleteFile() {
  bool deleted = Record(DeleteItem(Place()));
  ++currentFileGeneration;
  return deleted;
}

CatalogItem FolderItemImpOSX::TargetAt(FolderItemImp& destination) {
  CatalogItem place = PlaceOf(&destination);
  return destination.IsDirectory() && destination.Exists() ? place.Child(Place().Name()) : place;
}

bool FolderItemImpOSX::CopyFileTo(FolderItemImp* destination) {
  if (!Verify(destination, "destination")) return false;
  if (destination->IsVirtual()) return FolderItemImp::CopyFileTo(destination);
  bool copied = Record(CopyItem(Place(), TargetAt(*destination)));
  ++currentFileGeneration;
  return copied;
}

bool FolderItemImpOSX::MoveFileTo(FolderItemImp* destination) {
  lastError_ = kNoError;
  if (!destination) return false;
  if (destination->IsVirtual()) return FolderItemImp::MoveFileTo(destination);
  bool moved = Record(MoveItem(Place(), TargetAt(*destination)));
  ++currentFileGeneration;
  return moved;
}

}  // namespace duzevu
