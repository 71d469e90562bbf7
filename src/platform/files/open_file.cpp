/*
 * Opens, reads, writes and creates files by path or by item, and reports failures through errno or
 * a FileStatus. OpenFileAtPath is where the rules for writers are applied; OpenFileItem,
 * CreateFileItem and ReadFileAtPath all open through it. ReadAt and WriteAt work at explicit
 * positions and repeat the system call until the whole request is done. The remaining functions
 * answer questions about paths and make folders.
 */
#include "platform/files/open_file.h"
#include "platform/files/system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace duzevu {
namespace {

FileDescriptor Refused(int error) {
  errno = error;
  return {};
}

}  // namespace

FileDescriptor OpenFileAtPath(const std::string& path, int flags, mode_t mode) {
  // c_str() would end at the zero byte, and a different, shorter path would be opened.
  if (path.find('\0') != std::string::npos) return Refused(EINVAL);
  FileDescriptor file(
      RetryInterrupted([&] { return sys::open(path.c_str(), (flags & ~O_TRUNC) | O_CLOEXEC | O_NOCTTY, mode); }));
  if (!file) return {};
  // A file made here that cannot be handed out goes again.
  bool made = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
  // The error arrives as a value because closing and unlinking may change errno; Refused sets it
  // last. Unlinking is limited to files made with O_EXCL, which cannot have existed before.
  auto fail = [&](int error) {
    file = FileDescriptor();
    if (made) sys::unlink(path.c_str());
    return Refused(error);
  };
  struct stat facts;
  if (sys::fstat(file.get(), &facts) != 0) return fail(errno);
  // A folder opens without complaint for reading, so it has to be turned away here.
  if (S_ISDIR(facts.st_mode)) return fail(EISDIR);
  // Readers leave here: they take no flock, and a locked or busy file is open to them.
  if ((flags & O_ACCMODE) == O_RDONLY) return file;

  if (AttributesOfOpenFile(file.get()).locked) return fail(EPERM);
  if (sys::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return fail(errno);
  // Truncating waits for the flock, or a refused open would already have emptied another writer's
  // file. Devices and pipes cannot be truncated and are passed over.
  if ((flags & O_TRUNC) && S_ISREG(facts.st_mode) && sys::ftruncate(file.get(), 0) != 0) return fail(errno);
  return file;
}

FileResult<FileDescriptor> OpenFileItem(const CatalogItem& item, int flags, mode_t mode) {
  if (!item.IsValid()) return kBadFileName;
  FileDescriptor file = OpenFileAtPath(item.Path(), flags, mode);
  if (!file) return LastFileFailure();
  return file;
}

FileResult<FileDescriptor> CreateFileItem(const CatalogItem& item, const ItemAttributes& attributes, mode_t mode) {
  auto file = OpenFileItem(item, O_RDWR | O_CREAT | O_EXCL, mode);
  // Set after the open, so a file can be created as locked: the caller keeps a writable
  // descriptor, while later writers get EPERM.
  if (file && attributes != ItemAttributes()) SetAttributesOfOpenFile(file->get(), attributes);
  return file;
}

bool IsFileBusy(const CatalogItem& item) {
  FileDescriptor file(sys::open(item.Path().c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  // Only EWOULDBLOCK means that somebody holds the lock; a file that cannot be opened counts as
  // not busy. A writer in this same program counts too, since a flock belongs to the open file and
  // not to the process.
  return file && sys::flock(file.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

FileResult<size_t> ReadAt(int descriptor, uint64_t position, std::span<char> buffer) {
  size_t done = 0;
  while (done < buffer.size()) {
    ssize_t count =
        RetryInterrupted([&] { return sys::pread(descriptor, &buffer[done], buffer.size() - done, position + done); });
    if (count < 0) return LastFileFailure();
    if (count == 0) break;
    done += count;
  }
  return done;
}

FileStatus WriteAt(int descriptor, uint64_t position, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t count = RetryInterrupted([&] { return sys::pwrite(descriptor, bytes.data(), bytes.size(), position); });
    // A count of 0 is made an error, or the loop might never end. Pieces written before a failure
    // stay in the file.
    if (count <= 0) return count < 0 ? LastFileFailure() : kFileIOError;
    bytes.remove_prefix(count);
    // If 4 of 10 bytes at 100 were taken, the next call writes 6 at 104.
    position += count;
  }
  return kFileOK;
}

FileResult<uint64_t> LengthOfOpenFile(int descriptor) {
  struct stat facts;
  if (sys::fstat(descriptor, &facts) != 0) return LastFileFailure();
  return static_cast<uint64_t>(facts.st_size);
}

FileResult<std::string> ReadFileAtPath(const std::string& path, size_t most) {
  // A pipe or a device where a file was expected would hold the program up, at the open or at the first read.
  FileDescriptor file = OpenFileAtPath(path, O_RDONLY | O_NONBLOCK);
  if (!file) return LastFileFailure();
  struct stat facts;
  if (sys::fstat(file.get(), &facts) != 0) return LastFileFailure();
  if (!S_ISREG(facts.st_mode)) return kNotAFile;
  uint64_t claimed = facts.st_size;
  if (claimed > most) return kFileMemoryFull;
  try {
    // Room for what it claims and a byte more, so that one read of nothing ends it; a file that grows meanwhile gets
    // more.
    std::string bytes(std::max<uint64_t>(claimed + 1, 4096), '\0');
    // A file of 5000 bytes gets room for 5001: one read brings 5000, the next brings nothing and
    // ends the loop.
    for (size_t done = 0;;) {
      ssize_t count = RetryInterrupted([&] { return sys::read(file.get(), &bytes[done], bytes.size() - done); });
      if (count < 0) return LastFileFailure();
      done += count;
      if (done > most) return kFileMemoryFull;
      if (count == 0) {
        bytes.resize(done);
        return bytes;
      }
      // There must be room left for each read, because a read into no space also returns 0 and
      // would pass for the end. A file that claims nothing starts at 4096 and goes on to 8192.
      if (done == bytes.size()) bytes.resize(2 * done);
    }
  } catch (const std::bad_alloc&) {
    return kFileMemoryFull;
  } catch (const std::length_error&) {
    return kFileMemoryFull;
  }
}

FileStatus CloseFile(FileDescriptor file) {
  // Detach keeps the destructor from closing the number again. Linux has released the descriptor
  // even on EINTR, so a second try could hit a file opened since.
  return sys::close(file.Detach()) == 0 || errno == EINTR ? kFileOK : LastFileFailure();
}

bool IsFolderAtPath(const char* path) {
  struct stat facts;
  return sys::stat(path, &facts) == 0 && S_ISDIR(facts.st_mode);
}

FileStatus CreateFolderPath(const std::string& path, mode_t mode) {
  // The search starts at 1 to pass over a leading slash: "/a/b" makes "/a" and then "/a/b".
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    std::string folder = path.substr(0, end);
    if (sys::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) return LastFileFailure();
    if (end == std::string::npos) break;
  }
  // EEXIST is also the answer when a plain file has the name, so the end result is checked.
  return IsFolderAtPath(path.c_str()) ? kFileOK : StatusOfErrno(ENOTDIR);
}

bool IsSameItemAtPaths(const std::string& one, const std::string& other) {
  struct stat a, b;
  // Inode numbers are unique only within one device, so both must match.
  return sys::stat(one.c_str(), &a) == 0 && sys::stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

std::string TemporaryFolderPath() {
  // secure_getenv gives null in a program that runs with raised privileges. An unset, empty or
  // relative value leads to /tmp.
  const char* folder = secure_getenv("TMPDIR");
  return folder && folder[0] == '/' ? folder : "/tmp";
}

}  // namespace duzevu
