/*
 * Carries out a file item's operations on the disk itself, for the place in the catalogue that
 * item_ names. Outcomes reach lastError_ through SetLastErrorCode, and changes to the catalogue go
 * through Changed, which also moves currentFileGeneration so that remembered listings lapse.
 * Walking a folder keeps its state in walk_: BeginWalk lists the folder, and GetChildByIndex goes
 * on from that listing while the indexes rise and the generation holds. extensionHidden_ outlives
 * a failed look at the disk, so a file made later can still take it. Copies and moves to a virtual
 * destination fall back on the base class's streams.
 */
#include "files/items/fsref_item.h"

#include <sys/stat.h>

#include <algorithm>

#include "base/errors.h"
#include "core/exceptions/exception_classes.h"
#include "files/items/path_text.h"
#include "platform/desktop/desktop.h"
#include "platform/files/catalog_changes.h"
#include "platform/files/open_file.h"
#include "platform/files/records.h"
#include "platform/files/volumes.h"
#include "streams/data_file.h"
#include "text/cf_string.h"
#include "text/fields.h"

namespace duzevu {
namespace {

constexpr int32_t kExecutableByAll = S_IXUSR | S_IXGRP | S_IXOTH;

// An existing item of the same volume, with no alias on the way. A colon at either end means nothing.
std::optional<CatalogItem> FollowPartialPath(const CatalogItem& folder, std::string_view path) {
  if (path.starts_with(':')) path.remove_prefix(1);
  CatalogItem item = folder;
  auto status = StatItem(item);
  for (const string& name : SplitString(TextFromFileSystem(path), ':')) {
    // Tested before each step down, so whatever holds the next name must be an existing folder; an
    // alias is of another kind and ends the walk. The last item may be an alias, which is left to
    // the caller.
    if (!status || status->kind != ItemStatus::kFolder) return std::nullopt;
    item = item.Child(std::string(name.Bytes()));
    status = StatItem(item);
  }
  // The loop tests an item only before going below it, so the last one is tested here. A path that
  // crosses onto another volume is refused too.
  if (!status || VolumeOf(item).number != VolumeOf(folder).number) return std::nullopt;
  return item;
}

}  // namespace

FolderItemImp& FolderItemImpMac2::operator=(const FolderItemImp& other) {
  // The listing and the flag belong to the item named before; kept, they would answer for the new
  // one.
  walk_ = {};
  extensionHidden_ = false;
  return FolderItemImpMac::operator=(other);
}

FileItem FolderItemImpMac2::Clone() const {
  // The walk is left out, so the clone lists the folder for itself.
  auto clone = std::make_unique<FolderItemImpMac2>(item_);
  clone->extensionHidden_ = extensionHidden_;
  return clone;
}

FileResult<ItemStatus> FolderItemImpMac2::ValidateRef() {
  auto status = StatItem(item_);
  SetLastErrorCode(status.Status());
  return status;
}

// Callers pass the operation as the argument, so it has run by the time the generation moves. It
// moves after a failure too, since a deletion that stopped half-way has still changed the folder.
bool FolderItemImpMac2::Changed(FileStatus status) {
  ++currentFileGeneration;
  return SetLastErrorCode(status);
}

// An item that does not exist has no reference of its own: the caller gets its parent's and the
// name to look for there, or false if it asked for no name.
bool FolderItemImpMac2::GetFSRef(FSRef* ref, HFSUniStr255* name) {
  bool exists = Exists();
  if (!exists && !name) return false;
  if (ref) *ref = MakeFSRef(exists ? item_ : item_.Parent());
  if (name) {
    string units = GetName().GetUTF16String();
    // copy counts bytes and the length counts UTF-16 units: a name of 10 units copies 20 bytes and
    // gives 10. A name too long for the buffer is cut.
    name->length = units.Bytes().copy(reinterpret_cast<char*>(name->unicode), sizeof name->unicode) / sizeof(char16_t);
  }
  return true;
}

// ---- Names and paths ----

string FolderItemImpMac2::GetName() { return TextFromFileSystem(item_.Name()); }

bool FolderItemImpMac2::SetName(const string& name) {
  // The empty name, which the catalogue refuses, stands for one that its encoding cannot read whole.
  CatalogItem renamed = item_.Sibling(ConvertWholeForFileSystem(name).value_or(""));
  if (!Changed(MoveItem(item_, renamed))) return false;
  // Only after the move has worked, so that a failed rename leaves this item naming the old file.
  item_ = std::move(renamed);
  return true;
}

string FolderItemImpMac2::GetDisplayName() {
  const std::string& name = item_.Name();
  size_t dot = name.rfind('.');
  // A dot in front marks no extension, so ".profile" stays whole, while "a.tar.gz" shows as
  // "a.tar". With no dot at all, substr up to npos keeps the whole name.
  bool hidesExtension = Exists() && dot != 0 && !GetExtensionVisible();
  return TextFromFileSystem(hidesExtension ? name.substr(0, dot) : name);
}

string FolderItemImpMac2::GetPOSIXPath() {
  Exists();  // for the last error
  return TextFromFileSystem(item_.Path());
}

string FolderItemImpMac2::GetShellPath() { return TextFromFileSystem(EscapeShellPath(GetPOSIXPath().Bytes())); }

string FolderItemImpMac2::GetURL() {
  string path = GetPOSIXPath();
  return path.IsEmpty() ? path : TextFromFileSystem(FileURLOfPath(path.Bytes(), IsDirectory()));
}

// ---- Attributes ----

bool FolderItemImpMac2::GetExtensionVisible() {
  auto info = FSpGetItemInfo(item_);
  // When the item cannot be read, the remembered flag answers.
  if (SetLastErrorCode(info.Status())) extensionHidden_ = info->extensionHidden;
  return !extensionHidden_;
}

bool FolderItemImpMac2::SetExtensionVisible(bool visible) {
  // Set before the disk is tried, so that CreateOrReplace can give it to a file that does not
  // exist yet.
  extensionHidden_ = !visible;
  return SetLastErrorCode(ChangeItemInfo(&ItemInfo::extensionHidden, !visible));
}

int32_t FolderItemImpMac2::GetPermissions() {
  int32_t mode = 0;
  SetLastErrorCode(ReadFileMode(item_.Path(), mode));
  return mode;
}

bool FolderItemImpMac2::SetPermissions(int32_t mode) { return SetLastErrorCode(ChangeFileMode(item_.Path(), mode)); }

void FolderItemImpMac2::MakeFileExecutable() {
  int32_t mode = GetPermissions();
  // A failed read leaves no mode to add to, and setting the execute bits alone would take the
  // other rights away. With a good one, 0644 becomes 0755.
  if (lastError_ == kNoError) SetPermissions(mode | kExecutableByAll);
}

string FolderItemImpMac2::GetAccount(Account account) {
  std::string name;
  SetLastErrorCode(ReadAccountName(item_.Path(), account, name));
  return name.c_str();
}

bool FolderItemImpMac2::SetAccount(Account account, const string& name) {
  return SetLastErrorCode(ChangeAccount(item_.Path(), account, ConvertForFileSystem(name)));
}

bool FolderItemImpMac2::GetVisible() {
  auto info = FSpGetItemInfo(item_);
  // A leading dot hides an item whatever its flag says, so SetVisible(true), which changes just
  // the flag, does not bring such a name into view.
  return SetLastErrorCode(info.Status()) && !info->invisible && !item_.Name().starts_with('.');
}

bool FolderItemImpMac2::SetVisible(bool visible) {
  return SetLastErrorCode(ChangeItemInfo(&ItemInfo::invisible, !visible));
}

bool FolderItemImpMac2::IsCurrentlyWriteable() {
  // The system knows nothing of the library's lock.
  return !GetLocked() && (MayWrite(item_.Path()) || FolderItemImp::IsCurrentlyWriteable());
}

uint64_t FolderItemImpMac2::GetLength() {
  auto status = ValidateRef();
  return status ? status->length : 0;
}

// ---- Other items ----

FileItem FolderItemImpMac2::GetParent() {
  // Stops at the root of a volume, so a climb through the parents ends there.
  return item_.Folder() && !IsVolumeRoot(item_) ? New(item_.Parent()) : nullptr;
}

FileStatus FolderItemImpMac2::BeginWalk() {
  NodeRef folder = item_.Node();
  auto listing = ListFolder(folder);
  // A failed listing is kept as null, which callers must test for. Storing the generation dates
  // the listing.
  walk_ = {std::move(folder), listing.value_or(nullptr), currentFileGeneration};
  // A file has no children, but there is nothing wrong with asking it.
  return listing.Status() == kFolderNotFound ? StatItem(item_).Status() : listing.Status();
}

int32_t FolderItemImpMac2::GetChildCount() {
  SetLastErrorCode(BeginWalk());
  return walk_.listing ? walk_.listing->names.size() : 0;
}

FileItem FolderItemImpMac2::GetChildByIndex(int32_t index, int32_t depth) {
  auto isListed = [&] { return walk_.listing && index >= 0 && index < std::ssize(walk_.listing->names); };
  // Index 0 always lists anew, and so does a repeat or a step back: after 5, nextIndex is 6, so 7
  // goes on but 3 does not.
  bool goesOn = index > 0 && index >= walk_.nextIndex && walk_.generation == currentFileGeneration && isListed();
  SetLastErrorCode(goesOn ? kFileOK : BeginWalk());
  if (!isListed()) return nullptr;
  walk_.nextIndex = index + 1;
  const std::string& name = walk_.listing->names[index];
  FileItem child = New(CatalogItem(walk_.folder, name));
  // Plain files skip the search for an alias, which saves a look at the disk for each.
  return Resolved(std::move(child), walk_.listing->otherThanFiles.contains(name) ? depth : kKeepAliases);
}

FileItem FolderItemImpMac2::GetChildByName(const string& name, int32_t depth) {
  auto status = ValidateRef();
  std::optional<std::string> whole = ConvertWholeForFileSystem(name);
  if (!status || !whole || HasZeroByte(*whole)) return nullptr;
  std::string bytes = std::move(*whole);
  // A single name gives an item even if nothing of that name exists; a path with colons must lead
  // to something, or an exception is raised.
  if (bytes.find(':') == std::string::npos) {
    // An alias holds nothing, though the system would go through it.
    NodeRef folder = status->kind == ItemStatus::kAlias ? nullptr : item_.Node();
    return Resolved(New(CatalogItem(std::move(folder), std::move(bytes))), depth);
  }
  if (auto item = FollowPartialPath(item_, bytes)) return Resolved(New(*item), depth);
  RaiseExceptionClass(UnsupportedFormatExceptionClass());
  return nullptr;
}

// Gives the last existing item on the way: if a leads to b and b to c, depth 1 gives b, and so
// does any greater depth when c is missing. Null means that no step was made.
FileItem FolderItemImpMac2::ResolveAlias(int32_t depth) {
  std::optional<CatalogItem> reached;
  auto status = ValidateRef();
  for (; depth > 0 && status && status->kind == ItemStatus::kAlias; --depth) {
    auto target = AliasTarget(reached.value_or(item_));
    if (!target) break;
    status = StatItem(*target);
    if (status) reached = *target;
  }
  return reached ? New(*reached) : nullptr;
}

// ---- Changes ----

bool FolderItemImpMac2::CreateFolder() { return Changed(CreateFolderItem(item_)); }

FileStatus FolderItemImpMac2::CreateOrReplace(ItemAttributes attributes) {
  mode_t mode = kSharedFileMode;
  auto old = FSpGetItemInfo(item_);
  if (old) {
    extensionHidden_ = old->extensionHidden;
    // What was private stays so.
    if (old->kind == ItemStatus::kFile) mode = (old->mode & kSharedFileMode) | kPrivateFileMode;
  }
  attributes.extensionHidden = extensionHidden_;
  // What stood here is lost only once the new file can take its place; an empty folder makes way first.
  if (old && old->kind != ItemStatus::kFolder) return ReplaceWithNewFile(item_, attributes, mode);
  // If the folder cannot be deleted, its failure is returned and no file is made.
  if (FileStatus failure = old ? DeleteItem(item_) : kFileOK) return failure;
  return CreateFileItem(item_, attributes, mode).Status();
}

FileStream FolderItemImpMac2::CreateFile(const string& typeName) {
  // A device or a pipe is opened as it stands, since a new file could not take its place.
  if (IsSpecialItem(item_)) return OpenFile(true, true);
  ItemAttributes attributes;
  GetCreatorAndTypeCode(typeName, &attributes.creator, &attributes.type);
  if (!Changed(CreateOrReplace(attributes))) return nullptr;
  int32_t status = kFileOK;
  std::unique_ptr<DataFile> file = DataFile::OpenFromFSSpec(item_, DataFile::kWrite, &status);
  // Replaces the code of the creation, so null can also mean a file that was made but would not
  // open.
  SetLastErrorCode(status);
  return file;
}

bool FolderItemImpMac2::DeleteFile() { return Changed(DeleteItem(item_)); }

bool FolderItemImpMac2::DeleteFolder() { return IsDirectory() && Changed(DeleteFolderTree(item_)); }

CatalogItem FolderItemImpMac2::TargetAt(FolderItemImp& destination) const {
  CatalogItem place = PlaceOf(&destination);
  return destination.IsDirectory() ? place.Child(item_.Name()) : place;
}

bool FolderItemImpMac2::CopyFileTo(FolderItemImp* destination) {
  if (!Verify(destination, "destination")) return false;
  if (destination->IsVirtual()) return FolderItemImp::CopyFileTo(destination);
  return Exists() && Changed(CopyItem(item_, TargetAt(*destination)));
}

bool FolderItemImpMac2::MoveFileTo(FolderItemImp* destination) {
  lastError_ = kNoError;
  if (!destination) return false;
  if (destination->IsVirtual()) return FolderItemImp::MoveFileTo(destination);
  // Unlike SetName, this leaves item_ alone: afterwards the item still names the place that the
  // file has left.
  return Changed(MoveItem(item_, TargetAt(*destination)));
}

bool FolderItemImpMac2::Launch(const string& parameters, bool) {
  if (!Exists()) return false;
  if (parameters.IsEmpty()) return SetLastErrorCode(OpenOnDesktop(item_));
  std::vector<std::string> arguments;
  // Splits at blanks without regard to quotes, so an argument cannot hold a blank.
  for (const string& piece : SplitString(parameters, ' ')) arguments.emplace_back(piece.Bytes());
  return SetLastErrorCode(LaunchProgram(item_, arguments));
}

}  // namespace duzevu
