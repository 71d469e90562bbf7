/*
 * Each function in sys hands its arguments to the system call of the same name, after asking the
 * FileFaults object in sFaults, when one is set, whether the call is to fail. Most do so by way of
 * Through; write, pwrite and copy_file_range use Writing, which lets the object shorten them as
 * well. The calls close, posix_fallocate and opendir ask for themselves, because their order or
 * their way of telling failure differs. Injected puts the errno in place for all of them.
 */
#include "platform/files/system_calls.h"

#include <sys/file.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace duzevu {
namespace {

// Borrowed: nothing here deletes it, so it has to live until another object or null takes its
// place. It is read without a lock, so a change must not overlap file calls on other threads.
FileFaults* sFaults = nullptr;

// The failure that stands in for the call, or 0. A write may come back shortened.
[[gnu::noinline]] int Injected(const char* call, size_t& count) {
  // There is no null test here, so callers look at sFaults first. That also keeps the virtual call
  // out of the usual path.
  int error = sFaults->Before(call, count);
  // Set after Before has returned, so that whatever Before itself did to errno cannot hide the
  // chosen error.
  if (error != 0) errno = error;
  return error;
}

// For calls that tell failure by -1 and leave the reason in errno. With EIO injected for "fsync",
// errno becomes EIO, the result is -1 and the lambda is not run, so the file stays as it was.
template <class Result, class Call>
Result Through(const char* name, Call call) {
  if (sFaults) [[unlikely]] {
    // Injected needs a count to refer to, but these calls have none to shorten; whatever Before
    // does to this one is dropped.
    size_t unlimited = SIZE_MAX;
    if (Injected(name, unlimited)) return Result(-1);
  }
  return call();
}

// `count` is this function's own copy, so the caller learns of a shortening only from the result,
// as with a real short write. If Before lowers 8192 to 100 and gives 0, the system is asked for
// 100 bytes and the caller sees at most 100 written. Before must not raise the count, or the call
// would reach beyond the caller's bytes.
template <class Call>
ssize_t Writing(const char* name, size_t count, Call call) {
  if (sFaults) [[unlikely]] {
    if (Injected(name, count)) return -1;
  }
  return call(count);
}

}  // namespace

void SetFileFaults(FileFaults* faults) { sFaults = faults; }

namespace sys {

// clang-format off
int open(const char* path, int flags, mode_t mode) { return Through<int>("open", [&] { return ::open(path, flags, mode); }); }
// The leading :: matters in each of these functions: the bare name would find the function in sys
// again and recurse without end. The mode counts only when the flags ask for a new file.
int openat(int folder, const char* path, int flags, mode_t mode) { return Through<int>("openat", [&] { return ::openat(folder, path, flags, mode); }); }
// The system writes the chosen name into `pattern`, which must therefore be writable; an injected
// failure leaves it unchanged.
int mkostemp(char* pattern, int flags) { return Through<int>("mkostemp", [&] { return ::mkostemp(pattern, flags); }); }
ssize_t read(int descriptor, void* buffer, size_t count) { return Through<ssize_t>("read", [&] { return ::read(descriptor, buffer, count); }); }
ssize_t pread(int descriptor, void* buffer, size_t count, off_t position) { return Through<ssize_t>("pread", [&] { return ::pread(descriptor, buffer, count, position); }); }
off_t lseek(int descriptor, off_t offset, int whence) { return Through<off_t>("lseek", [&] { return ::lseek(descriptor, offset, whence); }); }
// The word struct is needed, because the function named stat in this namespace hides the type. The
// same goes for statx below.
int fstat(int descriptor, struct stat* facts) { return Through<int>("fstat", [&] { return ::fstat(descriptor, facts); }); }
int stat(const char* path, struct stat* facts) { return Through<int>("stat", [&] { return ::stat(path, facts); }); }
int lstat(const char* path, struct stat* facts) { return Through<int>("lstat", [&] { return ::lstat(path, facts); }); }
int statx(int folder, const char* path, int flags, unsigned mask, struct statx* facts) { return Through<int>("statx", [&] { return ::statx(folder, path, flags, mask, facts); }); }
int access(const char* path, int mode) { return Through<int>("access", [&] { return ::access(path, mode); }); }
int faccessat(int folder, const char* path, int mode, int flags) { return Through<int>("faccessat", [&] { return ::faccessat(folder, path, mode, flags); }); }
int ftruncate(int descriptor, off_t length) { return Through<int>("ftruncate", [&] { return ::ftruncate(descriptor, length); }); }
int truncate(const char* path, off_t length) { return Through<int>("truncate", [&] { return ::truncate(path, length); }); }
int fsync(int descriptor) { return Through<int>("fsync", [&] { return ::fsync(descriptor); }); }
int fdatasync(int descriptor) { return Through<int>("fdatasync", [&] { return ::fdatasync(descriptor); }); }
int flock(int descriptor, int operation) { return Through<int>("flock", [&] { return ::flock(descriptor, operation); }); }
int rename(const char* from, const char* to) { return Through<int>("rename", [&] { return ::rename(from, to); }); }
int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) { return Through<int>("renameat2", [&] { return ::renameat2(fromFolder, from, toFolder, to, flags); }); }
int link(const char* target, const char* name) { return Through<int>("link", [&] { return ::link(target, name); }); }
int symlink(const char* target, const char* name) { return Through<int>("symlink", [&] { return ::symlink(target, name); }); }
int unlink(const char* path) { return Through<int>("unlink", [&] { return ::unlink(path); }); }
int unlinkat(int folder, const char* path, int flags) { return Through<int>("unlinkat", [&] { return ::unlinkat(folder, path, flags); }); }
int mkdir(const char* path, mode_t mode) { return Through<int>("mkdir", [&] { return ::mkdir(path, mode); }); }
int chmod(const char* path, mode_t mode) { return Through<int>("chmod", [&] { return ::chmod(path, mode); }); }
int fchmod(int descriptor, mode_t mode) { return Through<int>("fchmod", [&] { return ::fchmod(descriptor, mode); }); }
int chown(const char* path, uid_t owner, gid_t group) { return Through<int>("chown", [&] { return ::chown(path, owner, group); }); }
int fchown(int descriptor, uid_t owner, gid_t group) { return Through<int>("fchown", [&] { return ::fchown(descriptor, owner, group); }); }
// The system adds no final zero, so the result alone tells where the text in `buffer` ends.
ssize_t readlink(const char* path, char* buffer, size_t size) { return Through<ssize_t>("readlink", [&] { return ::readlink(path, buffer, size); }); }
int utimensat(int folder, const char* path, const timespec times[2], int flags) { return Through<int>("utimensat", [&] { return ::utimensat(folder, path, times, flags); }); }
ssize_t lgetxattr(const char* path, const char* name, void* value, size_t size) { return Through<ssize_t>("lgetxattr", [&] { return ::lgetxattr(path, name, value, size); }); }
ssize_t fgetxattr(int descriptor, const char* name, void* value, size_t size) { return Through<ssize_t>("fgetxattr", [&] { return ::fgetxattr(descriptor, name, value, size); }); }
int lsetxattr(const char* path, const char* name, const void* value, size_t size, int flags) { return Through<int>("lsetxattr", [&] { return ::lsetxattr(path, name, value, size, flags); }); }
int fsetxattr(int descriptor, const char* name, const void* value, size_t size, int flags) { return Through<int>("fsetxattr", [&] { return ::fsetxattr(descriptor, name, value, size, flags); }); }
// clang-format on

ssize_t write(int descriptor, const void* bytes, size_t count) {
  return Writing("write", count, [&](size_t allowed) { return ::write(descriptor, bytes, allowed); });
}

// A shortened call still starts at `position`, and going on is up to the caller: 4096 bytes at 0,
// cut to 1000, continue at 1000.
ssize_t pwrite(int descriptor, const void* bytes, size_t count, off_t position) {
  return Writing("pwrite", count, [&](size_t allowed) { return ::pwrite(descriptor, bytes, allowed, position); });
}

ssize_t copy_file_range(int from, off64_t* fromPosition, int to, off64_t* toPosition, size_t count, unsigned flags) {
  return Writing("copy_file_range", count,
                 [&](size_t allowed) { return ::copy_file_range(from, fromPosition, to, toPosition, allowed, flags); });
}

int close(int descriptor) {
  // The real close comes before the question, unlike in the other calls, so that an injected
  // failure leaks no descriptor. After -1 the caller must not close again, since the number may
  // already belong to another file.
  int result = ::close(descriptor);
  if (sFaults) [[unlikely]] {
    size_t unlimited = SIZE_MAX;
    if (Injected("close", unlimited)) return -1;
  }
  return result;
}

// Through does not fit, because failure here is a positive errno in the result and not -1: an
// injected ENOSPC is returned as ENOSPC.
int posix_fallocate(int descriptor, off_t offset, off_t length) {
  if (sFaults) [[unlikely]] {
    size_t unlimited = SIZE_MAX;
    if (int error = Injected("posix_fallocate", unlimited)) return error;
  }
  return ::posix_fallocate(descriptor, offset, length);
}

// Failure is a null pointer here, with the reason in errno, so this too stays outside Through.
DIR* opendir(const char* path) {
  if (sFaults) [[unlikely]] {
    size_t unlimited = SIZE_MAX;
    if (Injected("opendir", unlimited)) return nullptr;
  }
  return ::opendir(path);
}

}  // namespace sys
}  // namespace duzevu
