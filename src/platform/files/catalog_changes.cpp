#include "platform/files/catalog_changes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/listing.h"
#include "platform/files/open_file.h"
#include "platform/files/system_calls.h"

namespace duzevu {
namespace {

constexpr size_t kCopyBlockSize = 128 << 10;
constexpr size_t kKernelCopyStep = 1 << 30;

// Without regard to locks, and without following links.
FileStatus RemovePath(const std::string& path) {
  struct stat facts;
  if (sys::lstat(path.c_str(), &facts) != 0) return errno == ENOENT ? kFileOK : LastFileFailure();
  bool folder = S_ISDIR(facts.st_mode);
  if (folder) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> entries(sys::opendir(path.c_str()), closedir);
    if (!entries) return LastFileFailure();
    while (dirent* entry = readdir(entries.get())) {
      if (std::string_view name = entry->d_name; name != "." && name != "..") names.emplace_back(name);
    }
    entries.reset();
    for (const std::string& name : names) {
      if (FileStatus failure = RemovePath(path + '/' + name)) return failure;
    }
  }
  return StatusOfCall(sys::unlinkat(AT_FDCWD, path.c_str(), folder ? AT_REMOVEDIR : 0));
}

FileStatus RemoveTree(const CatalogItem& item) { return RemovePath(item.Path()); }

FileStatus CopyLink(const CatalogItem& link, const CatalogItem& target) {
  char text[PATH_MAX];
  ssize_t length = sys::readlink(link.Path().c_str(), text, sizeof text);
  if (length < 0) return LastFileFailure();
  if (length == sizeof text) return StatusOfErrno(ENAMETOOLONG);
  return StatusOfCall(sys::symlink(std::string(text, length).c_str(), target.Path().c_str()));
}

FileStatus RenameWithoutReplacing(const CatalogItem& item, const CatalogItem& target) {
  std::string from = item.Path(), to = target.Path();
  if (sys::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return kFileOK;
  if (errno != EINVAL) return LastFileFailure();
  // The file system does not know the flag.
  return StatItem(target) ? kDuplicateFileName : StatusOfCall(sys::rename(from.c_str(), to.c_str()));
}

// Whether a file has a resource fork. Unlike ResourceForkLength, a fork that cannot be looked at is a failure here, so
// that a change never leaves one behind its file; one whose name would be too long cannot be.
FileResult<bool> HasFork(const CatalogItem& item) {
  auto companion = StatItem(CompanionOf(item));
  FileStatus why = companion.Status();
  if (!companion) return why == kFileNotFound || why == kBadFileName ? FileResult<bool>(false) : why;
  return companion->kind == ItemStatus::kFile;
}

FileStatus RenameWithCompanion(const CatalogItem& item, const CatalogItem& target) {
  auto hasFork = HasFork(item);
  if (!hasFork) return hasFork.Status();
  if (FileStatus failure = RenameWithoutReplacing(item, target)) return failure;
  FileStatus status = *hasFork ? RenameWithoutReplacing(CompanionOf(item), CompanionOf(target)) : kFileOK;
  if (status != kFileOK) RenameWithoutReplacing(target, item);
  return status;
}

// For file systems that cannot do it in one step. A second name keeps the old content while the new one takes over.
FileStatus ExchangeInSteps(const std::string& target, const std::string& replacement) {
  std::string spare = replacement + '.' + std::to_string(getpid());
  bool linked = sys::link(target.c_str(), spare.c_str()) == 0;
  FileStatus status = StatusOfCall(sys::rename(replacement.c_str(), target.c_str()));
  if (linked && (status != kFileOK || sys::rename(spare.c_str(), replacement.c_str()) != 0)) sys::unlink(spare.c_str());
  return status;
}

FileStatus CopyBytes(int from, int to) {
  // The kernel's own copy is quickest, and whatever it leaves undone is read and written.
  off64_t position = 0;
  while (sys::copy_file_range(from, &position, to, nullptr, kKernelCopyStep, 0) > 0) continue;
  std::vector<char> block(kCopyBlockSize);
  while (true) {
    auto count = ReadAt(from, position, block);
    if (!count || *count == 0) return count.Status();
    if (FileStatus failure = WriteAt(to, position, {block.data(), *count})) return failure;
    position += *count;
  }
}

// The copy is private until it gets its mode.
FileStatus CreateCopy(const CatalogItem& item, const ItemInfo& info, const CatalogItem& target) {
  switch (info.kind) {
    case ItemStatus::kFolder: return StatusOfCall(sys::mkdir(target.Path().c_str(), S_IRWXU));
    case ItemStatus::kFile: return CreateFileItem(target, {}, kPrivateFileMode).Status();
    case ItemStatus::kAlias: return CopyLink(item, target);
    default: return kNotAFile;
  }
}

FileStatus CopyTree(const CatalogItem& item, const CatalogItem& target);

FileStatus CopyContents(const CatalogItem& item, const ItemInfo& info, const CatalogItem& target) {
  if (info.kind == ItemStatus::kAlias) return kFileOK;
  if (info.kind == ItemStatus::kFile) {
    auto from = OpenFileItem(item, O_RDONLY | O_NOFOLLOW);
    if (!from) return from.Status();
    auto to = OpenFileItem(target, O_WRONLY | O_NOFOLLOW);
    if (!to) return to.Status();
    if (FileStatus failure = CopyBytes(from->get(), to->get())) return failure;
    return CloseFile(std::move(*to));
  }
  auto names = ReadFolderNames(item);
  if (!names) return names.Status();
  for (const std::string& name : *names) {
    if (FileStatus failure = CopyTree(item.Child(name), target.Child(name))) return failure;
  }
  return kFileOK;
}

// A program must not come to run with the rights of whoever copied it or saved over it.
mode_t ModeFor(const ItemStatus& source, bool sameOwners) {
  return sameOwners ? source.mode : source.mode & ~(S_ISUID | S_ISGID);
}

// A file system may keep no modes, and then an item without its mode is no failure, unless it is left open to more
// than its mode allows. Keeps errno.
FileStatus ModeFailure(mode_t left, mode_t wanted) {
  return (left & ~wanted & ALLPERMS) != 0 ? LastFileFailure() : kFileOK;
}

// As much as the target's file system can keep.
FileStatus CopyMetadata(ItemInfo info, const CatalogItem& target) {
  auto copy = FSpGetItemInfo(target);
  if (copy) {
    copy->modified = info.modified;
    FSpSetItemInfo(target, *copy);
  }
  if (info.kind == ItemStatus::kAlias) return kFileOK;
  info.creationDate = info.CreationDate();
  FSpSetItemInfo(target, info);
  mode_t mode = ModeFor(info, copy && copy->owner == info.owner && copy->group == info.group);
  if (sys::chmod(target.Path().c_str(), mode) == 0) return kFileOK;
  return ModeFailure(info.kind == ItemStatus::kFolder ? S_IRWXU : kPrivateFileMode, mode);
}

FileStatus CopyTree(const CatalogItem& item, const CatalogItem& target) {
  auto info = FSpGetItemInfo(item);
  if (!info) return info.Status();
  if (FileStatus failure = CreateCopy(item, *info, target)) return failure;
  FileStatus status = CopyContents(item, *info, target);
  if (status == kFileOK) status = CopyMetadata(*info, target);
  if (status != kFileOK) RemoveTree(target);
  return status;
}

// DeleteItem in half the time, for a regular file without a resource fork. False when anything stands in the way.
bool DeleteQuickly(const FileDescriptor& folder, const std::string& name) {
  std::string onDisk = SwapSeparators(name);
  FileDescriptor file(sys::openat(folder.get(), onDisk.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  return file && !AttributesOfOpenFile(file.get()).locked && sys::flock(file.get(), LOCK_EX | LOCK_NB) == 0 &&
         sys::unlinkat(folder.get(), onDisk.c_str(), 0) == 0;
}

FileStatus CheckDeletable(const CatalogItem& item, const ItemInfo& info, bool hasFork) {
  if (info.locked) return kFileLocked;
  if ((info.kind == ItemStatus::kFile && IsFileBusy(item)) || (hasFork && IsFileBusy(CompanionOf(item)))) {
    return kFileBusy;
  }
  return kFileOK;
}

// A new file beside `item`, under a name of its own that no program asked for.
FileResult<FileDescriptor> CreateSpare(const CatalogItem& item, const ItemAttributes& attributes, mode_t mode,
                                       CatalogItem& spare) {
  static std::atomic<uint32_t> sCount;
  while (true) {
    spare = item.Sibling(".~" + std::to_string(getpid()) + '-' + std::to_string(++sCount));
    auto file = CreateFileItem(spare, attributes, mode);
    if (file.Status() != kDuplicateFileName) return file;
  }
}

FileStatus CheckTarget(const CatalogItem& item, const CatalogItem& target) {
  if (!item.IsValid() || !target.IsValid()) return kBadFileName;
  if (target.IsRoot()) return kDuplicateFileName;
  return PathIsWithin(target.Folder()->Path(), item.Path()) ? kMoveIntoItself : kFileOK;
}

// Whether a stream has a file of the tree open, a resource fork included: it would go on writing to the old file once
// the copy was made, and what it wrote would be lost with it.
bool HoldsBusyFile(const CatalogItem& item, ItemStatus::Kind kind) {
  if (kind == ItemStatus::kFile) return IsFileBusy(item);
  if (kind != ItemStatus::kFolder) return false;
  auto names = ReadFolderNames(item);
  return names && std::ranges::any_of(*names, [&](const std::string& name) {
           CatalogItem child = item.Child(name);
           auto status = StatItem(child);
           return status && HoldsBusyFile(child, status->kind);
         });
}

FileStatus MoveAcrossDevices(const CatalogItem& item, const ItemInfo& info, const CatalogItem& target) {
  auto hasFork = HasFork(item);
  if (!hasFork) return hasFork.Status();
  if (HoldsBusyFile(item, info.kind) || (*hasFork && IsFileBusy(CompanionOf(item)))) return kFileBusy;
  if (FileStatus failure = CopyItem(item, target)) return failure;
  if (FileStatus failure = RemoveTree(item)) return failure;
  return *hasFork ? RemoveTree(CompanionOf(item)) : kFileOK;
}

}  // namespace

FileStatus CreateFolderItem(const CatalogItem& folder) {
  return folder.IsValid() ? StatusOfCall(sys::mkdir(folder.Path().c_str(), ACCESSPERMS)) : kBadFileName;
}

FileStatus DeleteItem(const CatalogItem& item) {
  auto info = FSpGetItemInfo(item);
  if (!info) return info.Status();
  auto hasFork = HasFork(item);
  if (!hasFork) return hasFork.Status();
  if (FileStatus failure = CheckDeletable(item, *info, *hasFork)) return failure;
  int flags = info->kind == ItemStatus::kFolder ? AT_REMOVEDIR : 0;
  if (sys::unlinkat(AT_FDCWD, item.Path().c_str(), flags) != 0) return LastFileFailure();
  return *hasFork ? StatusOfCall(sys::unlink(CompanionOf(item).Path().c_str())) : kFileOK;
}

FileStatus DeleteFolderTree(const CatalogItem& folder) {
  auto listed = ListFolder(folder.Node());
  if (!listed) return listed.Status();
  const FolderListing& listing = **listed;
  FileDescriptor opened(sys::open(folder.Path().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  for (const std::string& name : listing.names) {
    if (!listing.hasCompanions && !listing.otherThanFiles.contains(name) && DeleteQuickly(opened, name)) continue;
    CatalogItem child = folder.Child(name);
    auto status = StatItem(child);
    bool isFolder = status && status->kind == ItemStatus::kFolder;
    if (FileStatus failure = isFolder ? DeleteFolderTree(child) : DeleteItem(child)) return failure;
  }
  return DeleteItem(folder);
}

FileStatus MoveItem(const CatalogItem& item, const CatalogItem& target) {
  auto info = FSpGetItemInfo(item);
  if (!info) return info.Status();
  if (item.Path() == target.Path()) return kFileOK;
  if (FileStatus failure = CheckTarget(item, target)) return failure;
  if (info->locked) return kFileLocked;
  FileStatus status = RenameWithCompanion(item, target);
  if (status == StatusOfErrno(EXDEV)) status = MoveAcrossDevices(item, *info, target);
  if (status == kFileOK) item.Folder()->ChildMoved(item.Name(), target.Folder(), target.Name());
  return status;
}

FileStatus CopyItem(const CatalogItem& item, const CatalogItem& target) {
  if (FileStatus failure = CheckTarget(item, target)) return failure;
  auto hasFork = HasFork(item);
  if (!hasFork) return hasFork.Status();
  if (FileStatus failure = CopyTree(item, target)) return failure;
  FileStatus status = *hasFork ? CopyTree(CompanionOf(item), CompanionOf(target)) : kFileOK;
  if (status != kFileOK) RemoveTree(target);
  return status;
}

FileStatus ReplaceWithNewFile(const CatalogItem& item, const ItemAttributes& attributes, mode_t mode) {
  auto info = FSpGetItemInfo(item);
  if (!info) return info.Status();
  if (info->kind == ItemStatus::kFolder) return kNotAFile;
  auto hasFork = HasFork(item);
  if (!hasFork) return hasFork.Status();
  if (FileStatus failure = CheckDeletable(item, *info, *hasFork)) return failure;
  CatalogItem spare;
  auto file = CreateSpare(item, attributes, mode, spare);
  if (!file) return file.Status();
  // The old fork steps aside first, so that the new file never has it, and comes back when the new file cannot come.
  std::string fork = CompanionOf(item).Path(), oldFork = CompanionOf(spare).Path();
  bool aside = !*hasFork || sys::rename(fork.c_str(), oldFork.c_str()) == 0;
  if (!aside || sys::rename(spare.Path().c_str(), item.Path().c_str()) != 0) {
    FileStatus failure = LastFileFailure();
    if (*hasFork && aside) sys::rename(oldFork.c_str(), fork.c_str());
    sys::unlink(spare.Path().c_str());
    return failure;
  }
  // Past this point the old fork belongs to no file, whatever becomes of it.
  if (*hasFork) sys::unlink(oldFork.c_str());
  return kFileOK;
}

FileStatus GiveOwnerAndMode(int descriptor, const ItemStatus& like) {
  mode_t mode = ModeFor(like, sys::fchown(descriptor, like.owner, like.group) == 0);
  if (sys::fchmod(descriptor, mode) == 0) return kFileOK;
  int error = errno;
  struct stat facts;
  if (sys::fstat(descriptor, &facts) != 0) return LastFileFailure();
  errno = error;
  return (facts.st_mode & ALLPERMS) == mode ? kFileOK : LastFileFailure();
}

FileStatus ExchangeFiles(const CatalogItem& target, const CatalogItem& replacement) {
  auto info = FSpGetItemInfo(target);
  if (!info) return info.Status();
  if (info->kind != ItemStatus::kFile) return kNotAFile;
  if (info->locked) return kFileLocked;
  auto file = OpenFileItem(replacement, O_RDONLY | O_NOFOLLOW);
  if (!file) return file.Status();

  info->creationDate = info->CreationDate();
  SetAttributesOfOpenFile(file->get(), *info);
  if (FileStatus failure = GiveOwnerAndMode(file->get(), *info)) return failure;
  if (sys::fdatasync(file->get()) != 0) return LastFileFailure();

  std::string from = replacement.Path(), to = target.Path();
  if (sys::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) return kFileOK;
  return errno == EINVAL ? ExchangeInSteps(to, from) : LastFileFailure();
}

}  // namespace duzevu
