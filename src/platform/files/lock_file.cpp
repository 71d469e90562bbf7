#include "platform/files/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <random>

#include "platform/files/open_file.h"
#include "platform/files/system_calls.h"

namespace duzevu {
namespace {

// Locking needs no right to write. Without O_NONBLOCK, a pipe planted under the name would hang the open.
constexpr int kOpenFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
constexpr mode_t kSharedMode = 0666, kPrivateMode = 0600;
constexpr int kAttempts = 100;

FileDescriptor CreateNew(const std::string& path, mode_t mode) {
  return FileDescriptor(sys::open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL, mode));
}

// In two steps, because a shared folder may refuse O_CREAT on another user's file.
FileDescriptor OpenOrCreate(const std::string& path) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (FileDescriptor file(sys::open(path.c_str(), kOpenFlags)); file || errno != ENOENT) return file;
    if (FileDescriptor file = CreateNew(path, kSharedMode); file || errno != EEXIST) return file;
  }
  return {};
}

bool IsPlainFile(const FileDescriptor& file) {
  struct stat status;
  return file && sys::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsStillNamed(const FileDescriptor& file, const std::string& path) {
  struct stat opened, named;
  return sys::fstat(file.get(), &opened) == 0 && sys::lstat(path.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

std::unique_ptr<LockFile> OpenNumbered(const std::string& folder) {
  std::random_device numbers;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string path = folder + "Temp" + std::to_string(numbers());
    if (CreateNew(path, kPrivateMode)) return std::make_unique<LockFile>(path);
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<LockFile> LockFile::Open(std::string name) {
  std::string folder = TemporaryFolderPath() + '/';
  if (name.empty()) return OpenNumbered(folder);
  std::ranges::replace(name, '/', ':');
  std::ranges::replace(name, '\0', ':');
  return IsPlainFile(OpenOrCreate(folder + name)) ? std::make_unique<LockFile>(folder + name) : nullptr;
}

LockFile::~LockFile() {
  if (TryLock() && held_) sys::unlink(path_.c_str());
}

bool LockFile::TryLock() {
  while (!held_) {
    FileDescriptor file = OpenOrCreate(path_);
    if (!file && (errno == EMFILE || errno == ENFILE || errno == ENOMEM)) return false;
    if (!IsPlainFile(file)) return true;
    if (sys::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
    // The last holder may have deleted the file since it was opened here, and a lock on that one excludes nobody.
    if (IsStillNamed(file, path_)) held_ = std::move(file);
  }
  return true;
}

}  // namespace duzevu
