// Opening files under the library's two rules: a locked file is not written, and a file has one writer at a time, who
// holds an exclusive flock on it.

#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_descriptor.h"
#include "platform/files/item_info.h"

namespace duzevu {

inline constexpr mode_t kSharedFileMode = 0666;  // less the umask
inline constexpr mode_t kPrivateFileMode = 0600;

// open(2), close-on-exec and under those rules: O_TRUNC takes effect only once the file is ours. On failure errno is
// also EISDIR for a folder, EPERM for a locked file, EWOULDBLOCK for a busy one and EINVAL for a zero byte in the path.
FileDescriptor OpenFileAtPath(const std::string& path, int flags, mode_t mode = kSharedFileMode);
FileResult<FileDescriptor> OpenFileItem(const CatalogItem& file, int flags, mode_t mode = kSharedFileMode);

// A new file, open for reading and writing; kDuplicateFileName when the name is taken. Where the file system cannot
// keep the attributes, the file goes without.
FileResult<FileDescriptor> CreateFileItem(const CatalogItem& file, const ItemAttributes& attributes = {},
                                          mode_t mode = kSharedFileMode);

// Whether somebody holds a flock on this regular file.
bool IsFileBusy(const CatalogItem& file);

// Fills the buffer unless the file ends first, and gives the count.
FileResult<size_t> ReadAt(int descriptor, uint64_t position, std::span<char> buffer);
FileStatus WriteAt(int descriptor, uint64_t position, std::string_view bytes);
FileResult<uint64_t> LengthOfOpenFile(int descriptor);
// The whole of a plain file, read to its end whatever length it claims: the kernel's own files claim none. Anything
// else, a pipe or a device, is kNotAFile; a file of more than `most` bytes, or of more than memory holds, is
// kFileMemoryFull.
FileResult<std::string> ReadFileAtPath(const std::string& path, size_t most = SIZE_MAX);
// Some file systems report a failed write only here. The descriptor is closed either way.
FileStatus CloseFile(FileDescriptor file);

// Makes every folder along the path that is missing, as mkdir -p does, each with the mode (less the umask).
FileStatus CreateFolderPath(const std::string& path, mode_t mode = ACCESSPERMS);

// Follows links.
bool IsFolderAtPath(const char* path);
// Whether both paths lead to one item, following links; false when either leads nowhere.
bool IsSameItemAtPaths(const std::string& one, const std::string& other);

// TMPDIR, or else /tmp.
std::string TemporaryFolderPath();

}  // namespace duzevu
