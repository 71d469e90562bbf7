// The one door to the system for files. Every call that the library makes on a file, a folder or an item's name goes
// through here, under the system's own name and with the system's own contract, so that a test can make any one of
// them fail as a failing disk would. Memory-mapped code, sockets, terminals and serial ports are not files here.

#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>

namespace duzevu {

// What stands in for a failing system in the calls below.
class FileFaults {
 public:
  // Asked before each call, by the call's name. Gives 0 to let it through, or the errno that it fails with. A write
  // can instead go through shortened, by lowering `count`. A failed close still closes the descriptor, as the system's
  // does.
  virtual int Before(const char* call, size_t& count) = 0;

 protected:
  ~FileFaults() = default;
};

// Null brings the system back. While none is set, each call costs one predictable branch more than the system's own.
void SetFileFaults(FileFaults* faults);

namespace sys {

int open(const char* path, int flags, mode_t mode = 0);
int openat(int folder, const char* path, int flags, mode_t mode = 0);
int mkostemp(char* pattern, int flags);
int close(int descriptor);
ssize_t read(int descriptor, void* buffer, size_t count);
ssize_t pread(int descriptor, void* buffer, size_t count, off_t position);
ssize_t write(int descriptor, const void* bytes, size_t count);
ssize_t pwrite(int descriptor, const void* bytes, size_t count, off_t position);
ssize_t copy_file_range(int from, off64_t* fromPosition, int to, off64_t* toPosition, size_t count, unsigned flags);
off_t lseek(int descriptor, off_t offset, int whence);
int fstat(int descriptor, struct stat* facts);
int stat(const char* path, struct stat* facts);
int lstat(const char* path, struct stat* facts);
int statx(int folder, const char* path, int flags, unsigned mask, struct statx* facts);
int access(const char* path, int mode);
int faccessat(int folder, const char* path, int mode, int flags);
int ftruncate(int descriptor, off_t length);
int truncate(const char* path, off_t length);
// Gives the errno itself, as the system's does.
int posix_fallocate(int descriptor, off_t offset, off_t length);
int fsync(int descriptor);
int fdatasync(int descriptor);
int flock(int descriptor, int operation);
int rename(const char* from, const char* to);
int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags);
int link(const char* target, const char* name);
int symlink(const char* target, const char* name);
int unlink(const char* path);
int unlinkat(int folder, const char* path, int flags);
int mkdir(const char* path, mode_t mode);
int chmod(const char* path, mode_t mode);
int fchmod(int descriptor, mode_t mode);
int chown(const char* path, uid_t owner, gid_t group);
int fchown(int descriptor, uid_t owner, gid_t group);
ssize_t readlink(const char* path, char* buffer, size_t size);
int utimensat(int folder, const char* path, const timespec times[2], int flags);
ssize_t lgetxattr(const char* path, const char* name, void* value, size_t size);
ssize_t fgetxattr(int descriptor, const char* name, void* value, size_t size);
int lsetxattr(const char* path, const char* name, const void* value, size_t size, int flags);
int fsetxattr(int descriptor, const char* name, const void* value, size_t size, int flags);
DIR* opendir(const char* path);

}  // namespace sys
}  // namespace duzevu
