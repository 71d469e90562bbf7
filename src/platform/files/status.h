// How the file services report failure. Programs see these numbers in LastErrorCode, so they never change.

#pragma once

#include <cerrno>
#include <cstdint>
#include <optional>
#include <utility>

namespace duzevu {

// A positive value is an errno that has no code of its own.
enum FileStatus : int16_t {
  kFileOK = 0,
  kDriverCannotRead = -19,
  kDriverCannotWrite = -20,
  kDriverInUse = -25,
  kFolderFull = -33,
  kDiskFull = -34,
  kNoSuchVolume = -35,
  kFileIOError = -36,
  kBadFileName = -37,
  kEndOfFile = -39,
  kBadFilePosition = -40,
  kFileMemoryFull = -41,
  kTooManyOpenFiles = -42,
  kFileNotFound = -43,
  kWriteProtected = -44,
  kFileLocked = -45,
  kVolumeLocked = -46,
  kFileBusy = -47,
  kDuplicateFileName = -48,
  kAlreadyOpenForWriting = -49,
  kBadFileParameter = -50,
  kBadForkNumber = -51,
  kNoSuchDrive = -56,
  kForkNotWritable = -61,
  kFolderNotFound = -120,
  kMoveIntoItself = -122,
  kBadResourceMap = -199,
  kNotAFile = -1302,
  kNoApplication = -10814,
};

constexpr FileStatus StatusOfErrno(int error) {
  switch (error) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kFolderNotFound;
    case EEXIST: return kDuplicateFileName;
    case ENAMETOOLONG: return kBadFileName;
    case ENOTEMPTY:
    case EBUSY:
    case EWOULDBLOCK: return kFileBusy;
    case EACCES:
    case EPERM: return kFileLocked;
    case EROFS: return kVolumeLocked;
    case ENOSPC: return kDiskFull;
    case EIO: return kFileIOError;
    case EISDIR: return kNotAFile;
    default: return static_cast<FileStatus>(error);
  }
}

// Why the last system call failed.
inline FileStatus LastFileFailure() { return StatusOfErrno(errno); }

// The outcome of a system call that gives -1 for failure.
inline FileStatus StatusOfCall(int64_t result) { return result < 0 ? LastFileFailure() : kFileOK; }

// A value, or the reason why there is none.
template <class T>
class [[nodiscard]] FileResult : public std::optional<T> {
 public:
  FileResult(T value) : std::optional<T>(std::move(value)) {}
  FileResult(FileStatus failure) : status_(failure) {}

  FileStatus Status() const { return status_; }

 private:
  FileStatus status_ = kFileOK;
};

}  // namespace duzevu
