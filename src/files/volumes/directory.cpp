/*
 * Keeps a tree of named folders and files on a flat container that knows an item by its ID. A
 * folder's content is a count and a list of child IDs, and an item's header names its parent, so a
 * link is stored at both ends. ListingOf reads a folder's list once into listings_, which answers
 * lookups by name and ID; methods that change a name, a type or a list write the container first
 * and then bring that copy into step. Creating, moving and deleting all go through LinkFile and
 * UnlinkFile, ordered so that a failure can be undone.
 */
#include "files/volumes/directory.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "base/real_to_integer.h"
#include "files/volumes/item_header.h"
#include "text/byte_compare.h"
#include "text/encodings.h"
#include "values/dates/date_imp.h"

namespace duzevu {
namespace {

using namespace item_header;

constexpr char kRootDirName[] = "/";

double VHFSCurrentTime() { return DateImp::CurrentTotalSeconds(); }

std::string PaddedName(const string& name) {
  std::string padded(name.Bytes());
  // The zeros also wipe the tail of a longer name stored there before.
  padded.resize(kNameSize);
  return padded;
}

std::string InCapitals(const string& name) {
  std::string key(name.Bytes());
  // Bytes beyond ASCII stay as they are. Keys put into byName and keys sought there must both pass
  // through here, or they would not meet.
  std::ranges::transform(key, key.begin(), ASCIIToUpper<char>);
  return key;
}

uint64_t ChildPosition(size_t index) { return kChildIDs + index * sizeof(uint32_t); }

// The count itself takes 4 bytes: no children give 260 - 256 = 4, three give 272 - 256 = 16.
double FolderLength(size_t childCount) { return ChildPosition(childCount) - kContent; }

template <class Index, class Key>
std::optional<size_t> FirstIndexOf(const Index& index, const Key& key) {
  auto [from, to] = index.equal_range(key);
  // A multimap promises no order among equal keys, so the least index picks the child that is
  // stored first.
  return from == to ? std::nullopt : std::optional(std::min_element(from, to)->second);
}

template <class Index, class Key>
void EraseIndex(Index& index, const Key& key, size_t value) {
  auto [from, to] = index.equal_range(key);
  // The pair must be in the index: without a match find_if gives `to`, which is no entry of this
  // key.
  index.erase(std::find_if(from, to, [&](auto& entry) { return entry.second == value; }));
}

}  // namespace

std::unique_ptr<VHFSVolume> VHFSVolume::Create(std::unique_ptr<RandomAccessMechanism> diskFile) {
  std::unique_ptr<VHFSVolume> volume(new VHFSVolume(VFSVolume::Create(std::move(diskFile))));
  // The container hands out the ID, so the root is made before any other item, and the volume is
  // given up if that ID is not the one GetRoot loads.
  bool hasRoot = volume->container_ && volume->NewItem(0, kRootDirName, kFolderType) == kRootDirectoryIDnum;
  return hasRoot ? std::move(volume) : nullptr;
}

std::unique_ptr<VHFSVolume> VHFSVolume::Open(std::unique_ptr<RandomAccessMechanism> diskFile) {
  auto container = VFSVolume::Open(std::move(diskFile));
  return std::unique_ptr<VHFSVolume>(container ? new VHFSVolume(std::move(container)) : nullptr);
}

// A name that its encoding cannot read whole would be stored with a "?", and so be another's.
bool VHFSVolume::IsName(const string& name) {
  bool lossy = false;
  string converted = ConvertEncoding(name, kEncodingUTF8, &lossy);
  std::string_view utf8 = converted.Bytes();
  return !lossy && !utf8.empty() && utf8 != "." && utf8 != ".." && utf8.find('\0') == std::string_view::npos;
}

string VHFSVolume::StoredName(const string& name) {
  string utf8 = name.GetUTF8String();
  size_t length = strnlen(utf8.CString(), kNameSize - 1);
  // A cut inside a character backs up to its first byte, at most 3 steps as UTF-8 takes up to 4
  // bytes. With 222 ASCII letters and then a two-byte character, length starts at 223, byte 223 is
  // a continuation byte, and 222 remain.
  for (int i = 0; i < 3 && length > 0 && (utf8[length] & 0xC0) == 0x80; ++i) --length;
  return left(utf8, length).Tagged(kEncodingUTF8);
}

// ---- Reading ----

VFileRef VHFSVolume::LoadFileInfo(uint32_t id) {
  auto file = id >= kRootDirectoryIDnum ? container_->OpenFile(id) : std::nullopt;
  auto type = file ? file->ReadNumber<VFileType>(kType) : std::nullopt;
  char name[kNameSize];
  if (!type || !file->ReadFileData(kName, name, sizeof name)) return {};
  // A damaged name may lack its zero byte, so the buffer's size bounds the search.
  return {id, string({name, strnlen(name, sizeof name)}, kEncodingUTF8), *type};
}

// Gives 0 for the root and for a parent that cannot be read, which ends the walk in IsWithin and
// makes GetParent's result empty.
uint32_t VHFSVolume::ParentID(uint32_t id) {
  auto file = id > kRootDirectoryIDnum ? container_->OpenFile(id) : std::nullopt;
  return file ? file->ReadNumber<uint32_t>(kParent).value_or(0) : 0;
}

VFileRef VHFSVolume::GetParent(const VFileRef& item) { return LoadFileInfo(ParentID(item.id)); }

bool VHFSVolume::IsWithin(uint32_t id, uint32_t ancestor) {
  std::unordered_set<uint32_t> seen;  // the parents of a damaged volume can form a circle
  while (id != 0 && id != ancestor && seen.insert(id).second) id = ParentID(id);
  return id == ancestor;
}

void VHFSVolume::Listing::Index(size_t index) {
  byName.emplace(InCapitals(children[index].name), index);
  byID.emplace(children[index].id, index);
}

// Must run while the slot still holds the name and ID it was indexed under, since those are the
// keys looked up.
void VHFSVolume::Listing::Unindex(size_t index) {
  EraseIndex(byName, InCapitals(children[index].name), index);
  EraseIndex(byID, children[index].id, index);
}

VHFSVolume::Listing* VHFSVolume::ListingOf(const VFileRef& folder) {
  if (!folder.IsFolder()) return nullptr;
  // An unordered_map does not move its values when it grows, so this pointer lasts until the
  // folder's entry is erased.
  if (auto known = listings_.find(folder.id); known != listings_.end()) return &known->second;

  auto file = container_->OpenFile(folder.id);
  if (!file || file->ReadNumber<VFileType>(kType) != kFolderType) return nullptr;
  auto count = file->ReadNumber<uint32_t>(kChildCount);
  double length = file->ReadNumber<double>(kContentLength).value_or(0);
  // Written as a negation so that a length that is not a number fails too. Three children need at
  // least 12 here, though the exact length is 16. Reaches comes before the vector is sized, so a
  // damaged count cannot ask for memory the file does not back.
  if (!count || !(length >= 4.0 * *count) || !file->Reaches(ChildPosition(*count))) return nullptr;
  std::vector<uint32_t> ids(*count);
  if (!file->ReadFileData(kChildIDs, ids.data(), ids.size() * sizeof(uint32_t))) return nullptr;

  // The entry is made after the last check that can fail, so a failed read is tried again next
  // time and not remembered as an empty folder.
  Listing& listing = listings_[folder.id];
  for (uint32_t stored : ids) {
    uint32_t id = container_->InFileOrder(stored);
    // A repeated or unreadable child becomes an empty reference but keeps its slot, because an
    // index in children must equal the position on disk that UnlinkFile writes to.
    VFileRef child = listing.byID.contains(id) ? VFileRef{} : LoadFileInfo(id);
    // A folder counts only where its own header says it belongs, so one that is listed twice, as
    // in the middle of a move, shows up once.
    if (child.IsFolder() && ParentID(id) != folder.id) child = {};
    child.id = id;
    listing.children.push_back(std::move(child));
    listing.Index(listing.children.size() - 1);
  }
  return &listing;
}

const std::vector<VFileRef>* VHFSVolume::GetChildren(const VFileRef& folder) {
  Listing* listing = ListingOf(folder);
  return listing ? &listing->children : nullptr;
}

VFileRef VHFSVolume::FindChild(const VFileRef& folder, const string& name) {
  Listing* listing = IsName(name) ? ListingOf(folder) : nullptr;
  // The name is cut as it was when stored, so a name that was too long still finds its item.
  auto index = listing ? FirstIndexOf(listing->byName, InCapitals(StoredName(name))) : std::nullopt;
  return index ? listing->children[*index] : VFileRef{};
}

VFileInfo VHFSVolume::GetFileInfo(const VFileRef& item) {
  auto file = container_->OpenFile(item.id);
  if (!file) return {};
  auto read = [&](uint32_t position) { return file->ReadNumber<double>(position).value_or(0); };
  return {item, read(kCreationDate), read(kModificationDate), read(kContentLength)};
}

std::unique_ptr<VFile> VHFSVolume::OpenFile(const VFileRef& item) {
  auto file = item.IsFile() ? container_->OpenFile(item.id) : std::nullopt;
  // A length that does not read would have the file read as empty, with success.
  if (!file || !file->ReadNumber<double>(kContentLength)) return nullptr;
  return std::make_unique<VFile>(container_.get(), std::move(*file));
}

// ---- Changing an item ----

bool VHFSVolume::SetFileInfo(const VFileInfo& info) {
  auto file = info.ref.Exists() ? container_->OpenFile(info.ref.id) : std::nullopt;
  if (!file) return false;
  // An unreadable length also differs, and then OpenFile refuses. It refuses folders as well, so a
  // folder's dates can be set only with its length unchanged.
  if (file->ReadNumber<double>(kContentLength) != info.length) {
    auto stream = OpenFile(info.ref);
    // SetLength leaves the new length in the stream; Close is what writes it to the header.
    if (!stream || !stream->SetLength(Trunc64(info.length)) || !stream->Close()) return false;
  }
  return file->WriteNumber<double>(kCreationDate, info.creationDate) &&
         file->WriteNumber<double>(kModificationDate, info.modificationDate);
}

void VHFSVolume::UpdateListedCopy(const VFileRef& item) {
  auto listing = listings_.find(ParentID(item.id));
  auto index = listing == listings_.end() ? std::nullopt : FirstIndexOf(listing->second.byID, item.id);
  if (!index) return;
  listing->second.Unindex(*index);
  listing->second.children[*index] = LoadFileInfo(item.id);
  listing->second.Index(*index);
}

bool VHFSVolume::SetFileName(VFileRef& item, const string& name) {
  string stored = StoredName(name);
  auto file = item.Exists() ? container_->OpenFile(item.id) : std::nullopt;
  if (!file || !file->WriteFileData(kName, PaddedName(stored))) return false;
  item.name = stored;
  UpdateListedCopy(item);
  return true;
}

bool VHFSVolume::SetFileType(VFileRef& item, VFileType type) {
  // Type 0 is refused along with the folder type, as it would make the item stop existing.
  auto file = item.IsFile() && VFileRef{.type = type}.IsFile() ? container_->OpenFile(item.id) : std::nullopt;
  if (!file || !file->WriteNumber<VFileType>(kType, type)) return false;
  item.type = type;
  UpdateListedCopy(item);
  return true;
}

// ---- Changing the tree. Each step leaves a tree that can be read, and a failed step undoes those before it. ----

uint32_t VHFSVolume::NewItem(uint32_t parent, const string& name, VFileType type) {
  std::string header(type == kFolderType ? kChildIDs : kContent, '\0');
  auto put = [&]<class T>(uint32_t position, T value) {
    // The argument's type sets the width: a double fills 8 bytes, a uint32_t 4.
    StoreLittleEndian<T>(&header[position], container_->InFileOrder(value));
  };
  double now = VHFSCurrentTime();
  put(kContentLength, type == kFolderType ? FolderLength(0) : 0.0);
  put(kType, type);
  put(kParent, parent);
  put(kCreationDate, now);
  put(kModificationDate, now);
  name.Bytes().copy(&header[kName], kNameSize - 1);
  return container_->CreateFile(header);
}

VFileRef VHFSVolume::CreateItem(const VFileRef& folder, const string& name, VFileType type) {
  VFileRef item{0, StoredName(name), type};
  if (!IsName(name) || !ListingOf(folder)) return {};
  item.id = NewItem(folder.id, item.name, type);
  // The item is complete before a folder lists it, and is deleted again if the listing fails.
  if (item.id && LinkFile(item, folder)) return item;
  container_->DeleteFile(item.id);
  return {};
}

VFileRef VHFSVolume::CreateFile(const VFileRef& folder, const string& name, VFileType type) {
  return VFileRef{.type = type}.IsFile() ? CreateItem(folder, name, type) : VFileRef{};
}

VFileRef VHFSVolume::CreateDirectory(const VFileRef& folder, const string& name) {
  return CreateItem(folder, name, kFolderType);
}

bool VHFSVolume::LinkFile(const VFileRef& child, const VFileRef& folder) {
  Listing* listing = child.Exists() ? ListingOf(folder) : nullptr;
  if (!listing) return false;
  size_t index = listing->children.size();
  auto file = container_->OpenFile(folder.id);
  // The count goes last, since readers stop at it: until then the new slot and the greater length
  // change nothing. A third child goes to position 268, the length becomes 16, then the count 3.
  if (!file || !file->WriteNumber<uint32_t>(ChildPosition(index), child.id) ||
      !file->WriteNumber<double>(kContentLength, FolderLength(index + 1))) {
    return false;
  }
  if (!file->WriteNumber<uint32_t>(kChildCount, index + 1)) {
    file->WriteNumber<uint32_t>(kChildCount, index);  // a failed write can still land with the next one
    return false;
  }
  listing->children.push_back(child);
  listing->Index(index);
  return true;
}

bool VHFSVolume::UnlinkFile(const VFileRef& child, const VFileRef& folder) {
  Listing* listing = ListingOf(folder);
  auto index = listing ? FirstIndexOf(listing->byID, child.id) : std::nullopt;
  if (!index) return false;
  size_t last = listing->children.size() - 1;
  auto file = container_->OpenFile(folder.id);
  // The count decides. Until it is written the child keeps its slot, and a length longer than the count needs reads
  // as well as the exact one. A failed write can still land with the next one, so undoing writes the old values.
  auto slot = [&](uint32_t id) { return *index == last || file->WriteNumber<uint32_t>(ChildPosition(*index), id); };
  if (!file) return false;
  if (!slot(listing->children[last].id) || !file->WriteNumber<uint32_t>(kChildCount, last)) {
    if (!file->WriteNumber<uint32_t>(kChildCount, last + 1) || !slot(child.id)) {
      listings_.erase(uint32_t{folder.id});  // to be read again, whatever came of it
    }
    return false;
  }
  file->WriteNumber<double>(kContentLength, FolderLength(last));
  listing->Unindex(*index);
  // Removing B from A, B, C, D puts D in slot 1 and leaves A, D, C, as the slot on disk already
  // says.
  if (*index != last) {
    // Before the move, which may empty the name that serves as the key.
    listing->Unindex(last);
    listing->children[*index] = std::move(listing->children[last]);
    listing->Index(*index);
  }
  listing->children.pop_back();
  return true;
}

bool VHFSVolume::DeleteFile(const VFileRef& ref) {
  VFileRef item = LoadFileInfo(ref.id);
  if (item.IsFolder()) {
    auto* children = GetChildren(item);
    if (!children || !children->empty()) return false;
  }
  VFileRef parent = GetParent(item);
  // The root has no parent and a missing item none either, so UnlinkFile gets an empty folder and
  // refuses both. Unlinking comes before deletion so that no list names a deleted file.
  if (container_->IsOpen(item.id) || !UnlinkFile(item, parent)) return false;
  if (container_->DeleteFile(item.id)) {
    listings_.erase(item.id);
    return true;
  }
  LinkFile(item, parent);  // as the last child, but not lost
  return false;
}

bool VHFSVolume::MoveFile(const VFileRef& ref, const VFileRef& destination) {
  // Copies, because the caller's references may point into a listing that the steps below change.
  VFileRef item = LoadFileInfo(ref.id), folder = destination, parent = GetParent(item);
  if (!item.Exists() || !folder.IsFolder() || !parent.IsFolder() || IsWithin(folder.id, item.id)) return false;
  if (parent.id == folder.id) return true;
  // Linked to the new folder before it leaves the old one, so the item is in at least one list
  // throughout. The parent changes in between, and the undoing below runs the same way back.
  if (!LinkFile(item, folder)) return false;
  auto file = container_->OpenFile(item.id);
  if (file && file->WriteNumber<uint32_t>(kParent, folder.id) && UnlinkFile(item, parent)) return true;
  if (file) file->WriteNumber<uint32_t>(kParent, parent.id);
  UnlinkFile(item, folder);
  return false;
}

}  // namespace duzevu
