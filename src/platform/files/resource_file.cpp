/*
 * Keeps resource files open in memory, in a table by number and in a chain that look-ups walk from
 * the oldest file on. Opening decodes the whole file into a list of shared resources. Changes
 * touch that list alone and set a flag, and closing a changed writable file encodes the list into
 * a new file that replaces the fork. Resources given out as tokens are also held by their file's
 * handedOut set, so they outlive their removal from the list.
 */
#include "platform/files/resource_file.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>

#include "base/immortal.h"
#include "base/tokens.h"
#include "platform/files/catalog_changes.h"
#include "platform/files/numbered_table.h"
#include "platform/files/open_file.h"
#include "platform/files/system_calls.h"

namespace duzevu {
namespace {

// A companion is somebody else's to plant, so it is never followed and never waited for.
constexpr int kCompanionFlags = O_NOFOLLOW | O_NONBLOCK;

// Load fills the first three members by position, so their order matters. A resource in handedOut
// stays alive when Add or Remove drops it from the list, which keeps its token's address good.
struct OpenResources {
  FileDescriptor writableFile;  // none for a read-only file
  CatalogItem fork;             // the file that writableFile holds
  ResourceList resources;
  std::set<std::shared_ptr<Resource>> handedOut;
  bool modified = false;
};

Immortal<NumberedTable<OpenResources>> sFiles;
// These point into the entries of sFiles, so an entry must leave the chain before it leaves the
// table.
Immortal<std::vector<OpenResources*>> sChain;

std::vector<OpenResources*> FilesOf(ResourceFileNumber number) {
  if (number == kResourceChain) return *sChain;
  if (OpenResources* file = sFiles->Find(number)) return {file};
  return {};
}

OpenResources* WritableFile(ResourceFileNumber number) {
  OpenResources* file = sFiles->Find(number);
  return file && file->writableFile ? file : nullptr;
}

auto Is(uint32_t type, int16_t id) {
  return [=](const std::shared_ptr<Resource>& resource) { return resource->type == type && resource->id == id; };
}

struct Found {
  OpenResources* file = nullptr;
  std::shared_ptr<Resource> resource;
};

// The first match wins, so in the chain an older file hides the same type and ID in a newer one.
// Without a match both members are null.
Found Search(ResourceFileNumber number, uint32_t type, int16_t id) {
  for (OpenResources* file : FilesOf(number)) {
    auto found = std::ranges::find_if(file->resources, Is(type, id));
    if (found != file->resources.end()) return {file, *found};
  }
  return {};
}

bool SameName(std::string_view a, std::string_view b) {
  // Names of different length are never equal. Comparing one character at a time keeps a zero byte
  // inside a name from ending the comparison early.
  return std::ranges::equal(a, b, [](char x, char y) { return strncasecmp(&x, &y, 1) == 0; });
}

// A writable file is written back to `fork`.
FileResult<ResourceFileNumber> Load(FileResult<FileDescriptor> file, const CatalogItem* fork) {
  if (!file) return file.Status();
  auto length = LengthOfOpenFile(file->get());
  if (!length) return length.Status();
  if (*length == 0) return kEndOfFile;
  // The format's offsets and lengths are 32 bits wide.
  if (*length > UINT32_MAX) return kBadResourceMap;
  std::string bytes(*length, '\0');
  auto count = ReadAt(file->get(), 0, bytes);
  if (!count) return count.Status();
  // The read may give fewer bytes than the length said, for instance when the file shrank in
  // between.
  bytes.resize(*count);
  std::optional<ResourceList> resources = DecodeResources(bytes);
  if (!resources) return kBadResourceMap;

  auto number =
      sFiles->Add({fork ? std::move(*file) : FileDescriptor(), fork ? *fork : CatalogItem(), std::move(*resources)});
  // The file joins the chain only once it has a number, so a failed Load leaves nothing behind in
  // it.
  if (number) sChain->push_back(sFiles->Find(*number));
  return number;
}

struct Place {
  CatalogItem item;
  ItemStatus status;
};

// Where the open file is now, which is elsewhere when it was moved while open; `fork` is where it was opened.
FileResult<Place> WhereNow(int descriptor, const CatalogItem& fork) {
  struct stat facts;
  if (sys::fstat(descriptor, &facts) != 0) return LastFileFailure();
  char path[PATH_MAX];
  std::string link = "/proc/self/fd/" + std::to_string(descriptor);
  // readlink adds no zero byte, so the path is built from the returned length. A result that fills
  // the buffer may have been cut, and then the place of opening is used instead.
  ssize_t length = sys::readlink(link.c_str(), path, sizeof path);
  auto found = length > 0 && length < PATH_MAX ? CatalogItem::AtPath(std::string(path, length)) : fork;
  if (!found) return found.Status();
  auto named = StatItem(*found);
  if (!named) return named.Status();
  // A fork that was deleted or replaced is not written.
  if (named->device != facts.st_dev || named->inode != facts.st_ino) return kFileNotFound;
  return Place{*found, *named};
}

// The fork stays whole whatever fails: the new resources go to a file of their own beside it, which takes the fork's
// name only once it is on the disk. It is locked before it has the name, so that whoever opens the fork meets a locked
// file for as long as `held`, the fork's writer, lives.
FileStatus Store(const CatalogItem& opened, FileDescriptor held, const ResourceList& resources) {
  if (!ResourcesFit(resources)) return kBadResourceMap;
  auto fork = WhereNow(held.get(), opened);
  if (!fork) return fork.Status();

  // A short name, so that a fork whose own name is as long as names go can have one too.
  std::string path = fork->item.Path(), temporary = fork->item.Sibling(".~XXXXXX").Path();
  // mkostemp replaces the X's in `temporary` itself, so the rename and the unlink below use the
  // name that was really made.
  FileDescriptor file(sys::mkostemp(temporary.data(), O_CLOEXEC));
  if (!file) return LastFileFailure();
  // Each step runs only if all before it succeeded, so the rename is reached only with a locked,
  // complete and synced file. Syncing after the rename would allow a crash to leave the fork's
  // name on unfinished contents.
  FileStatus status = StatusOfCall(sys::flock(file.get(), LOCK_EX | LOCK_NB));
  if (status == kFileOK) status = GiveOwnerAndMode(file.get(), fork->status);
  if (status == kFileOK) status = WriteAt(file.get(), 0, EncodeResources(resources));
  if (status == kFileOK) status = StatusOfCall(sys::fsync(file.get()));
  if (status == kFileOK) status = StatusOfCall(sys::rename(temporary.c_str(), path.c_str()));
  if (status != kFileOK) {
    // Reached only while the temporary name still stands, since a rename that succeeds ends the
    // chain of steps with kFileOK.
    sys::unlink(temporary.c_str());
    return status;
  }
  return CloseFile(std::move(file));
}

// Whether the fork may be written is for the file to say, not for its companion.
FileStatus CheckWritable(const CatalogItem& file, const ItemInfo& info) {
  if (info.locked) return kFileLocked;
  // AT_EACCESS asks for the effective user and group, which are the ones that opening a file goes
  // by. Without it the real ones would be checked.
  return StatusOfCall(sys::faccessat(AT_FDCWD, file.Path().c_str(), W_OK, AT_EACCESS));
}

}  // namespace

FileResult<ResourceFileNumber> OpenResourceFork(const CatalogItem& file, ResourceAccess access) {
  auto info = FSpGetItemInfo(file);
  if (!info) return info.Status();
  if (!ResourceForkLength(file)) return kEndOfFile;
  CatalogItem fork = CompanionOf(file);
  // When the file may not be written, or its fork does not open for writing, the fork is opened
  // read-only below instead of failing. A fork that opens but does not decode is not tried again.
  if (access == ResourceAccess::kWriteIfAllowed && CheckWritable(file, *info) == kFileOK) {
    if (auto writable = OpenFileItem(fork, O_RDWR | kCompanionFlags)) return Load(std::move(writable), &fork);
  }
  return Load(OpenFileItem(fork, O_RDONLY | kCompanionFlags), nullptr);
}

FileResult<ResourceFileNumber> OpenResourceFile(const CatalogItem& file) {
  return Load(OpenFileItem(file, O_RDONLY | O_NONBLOCK), nullptr);
}

FileStatus CreateResourceFork(const CatalogItem& file, uint32_t creator, uint32_t type) {
  // A failure here is not final, because the file may simply exist already. What counts is whether
  // it can be looked up afterwards; if not, the reason for the failed creation is reported first.
  FileStatus created = CreateFileItem(file, {.type = type, .creator = creator}).Status();
  auto info = FSpGetItemInfo(file);
  if (!info) return created != kFileOK ? created : info.Status();
  if (info->kind != ItemStatus::kFile) return kNotAFile;
  if (FileStatus failure = CheckWritable(file, *info)) return failure;
  CatalogItem fork = CompanionOf(file);
  auto held = OpenFileItem(fork, O_RDWR | O_CREAT | kCompanionFlags, info->mode & kSharedFileMode);
  // Storing an empty list replaces whatever the companion held, through the same temporary file as
  // any other save.
  return held ? Store(fork, std::move(*held), {}) : held.Status();
}

FileStatus CloseResourceFile(ResourceFileNumber number) {
  OpenResources* file = sFiles->Find(number);
  if (!file) return kBadForkNumber;
  // SetAttribute also marks read-only files as modified, so the flag alone does not mean that
  // there is something to write.
  bool due = file->modified && file->writableFile;
  FileStatus status = due ? Store(file->fork, std::move(file->writableFile), file->resources) : kFileOK;
  // Tokens are revoked while handedOut still keeps the resources alive. The entry then leaves the
  // chain before the table destroys it, and the status of the save is returned only after all
  // this.
  for (const auto& resource : file->handedOut) RevokeToken(resource.get());
  std::erase(*sChain, file);
  sFiles->Remove(number);
  return status;
}

std::vector<uint32_t> ResourceView::Types() const {
  std::vector<uint32_t> types;
  std::set<uint32_t> seen;
  for (OpenResources* file : FilesOf(number_)) {
    for (const auto& resource : file->resources) {
      // The set only detects repeats; the result keeps the order in which the types first appear.
      if (seen.insert(resource->type).second) types.push_back(resource->type);
    }
  }
  return types;
}

std::vector<const Resource*> ResourceView::OfType(uint32_t type) const {
  std::vector<const Resource*> found;
  for (OpenResources* file : FilesOf(number_)) {
    for (const auto& resource : file->resources) {
      if (resource->type == type) found.push_back(resource.get());
    }
  }
  return found;
}

const Resource* ResourceView::Find(uint32_t type, int16_t id) const { return Search(number_, type, id).resource.get(); }

const Resource* ResourceView::FindNamed(uint32_t type, std::string_view name) const {
  for (const Resource* resource : OfType(type)) {
    // The name is cut as Add cuts it, so a longer one still finds the resource stored under it. An
    // empty name finds nothing, although resources without a name have an empty one.
    if (!name.empty() && SameName(resource->name, name.substr(0, Resource::kMaxNameLength))) return resource;
  }
  return nullptr;
}

bool ResourceView::Add(Resource resource) const {
  OpenResources* file = WritableFile(number_);
  if (!file) return false;
  resource.name = resource.name.substr(0, Resource::kMaxNameLength);
  // Copies the pointers and not the resources. The edit and the check of the size happen on the
  // copy, so a failure leaves the file as it was.
  ResourceList changed = file->resources;
  std::erase_if(changed, Is(resource.type, resource.id));
  auto lastOfType = std::ranges::find(changed.rbegin(), changed.rend(), resource.type, &Resource::type);
  // base() of a reverse iterator is the place just after the element it found. Adding type A to A
  // A B inserts at index 2 and gives A A A B, which keeps each type together as the encoder needs.
  // A new type goes to the end.
  auto place = lastOfType == changed.rend() ? changed.end() : lastOfType.base();
  changed.insert(place, std::make_shared<Resource>(std::move(resource)));
  if (!ResourcesFit(changed)) return false;
  file->resources = std::move(changed);
  file->modified = true;
  return true;
}

bool ResourceView::Remove(uint32_t type, int16_t id) const {
  OpenResources* file = WritableFile(number_);
  if (!file || std::erase_if(file->resources, Is(type, id)) == 0) return false;
  file->modified = true;
  return true;
}

bool ResourceView::SetAttribute(uint32_t type, int16_t id, ResourceAttribute attribute, bool on) const {
  auto [file, resource] = Search(number_, type, id);
  if (!resource) return false;
  // The resource is changed in place, so whoever holds its token or a borrowed pointer sees the
  // new attributes too.
  resource->attributes = on ? resource->attributes | attribute : resource->attributes & ~attribute;
  file->modified = true;
  return true;
}

int32_t ResourceView::GetHandle(uint32_t type, int16_t id) const {
  auto [file, resource] = Search(number_, type, id);
  // The file where the resource was found holds it, even when the search went through the chain.
  if (resource) file->handedOut.insert(resource);
  return TokenFor(resource.get());
}

void ReleaseResourceHandle(int32_t token) {
  Resource* resource = AddressOfToken<Resource>(token);
  if (!resource) return;
  // The token goes first, because dropping the set's hold below may destroy the resource. The set
  // holds a resource once however often GetHandle gave it out, so a single release ends that hold.
  RevokeToken(resource);
  for (OpenResources* file : *sChain) {
    std::erase_if(file->handedOut, [&](const auto& held) { return held.get() == resource; });
  }
}

}  // namespace duzevu
