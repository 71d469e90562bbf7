// What FolderItem.LastErrorCode reports, besides the platform's own numbers.

#pragma once

#include "platform/files/status.h"

namespace duzevu {

enum FolderItemError : int32_t {
  kNoError = 0,
  kDestDoesNotExistError = 100,
  kFileNotFoundError,
  kAccessDeniedError,
  kNotEnoughMemoryError,  // also a full disk, and a failed read or write
  kFileInUseError,
  kInvalidNameError,  // also a name that is taken
};

// The code for a FileStatus. Any other number, an errno for one, stays as it is.
constexpr int32_t FolderItemErrorOf(int32_t status) {
  switch (status) {
    case kFolderNotFound:
    case kDuplicateFileName:
    case kBadFileName: return kInvalidNameError;
    case kFileBusy: return kFileInUseError;
    case kAlreadyOpenForWriting:
    case kVolumeLocked:
    case kFileLocked:
    case kWriteProtected:
    case kDriverInUse:
    case kDriverCannotWrite:
    case kDriverCannotRead: return kAccessDeniedError;
    case kNoSuchDrive:
    case kFileNotFound:
    case kNoSuchVolume: return kFileNotFoundError;
    case kFileMemoryFull:
    case kFileIOError:
    case kDiskFull:
    case kFolderFull: return kNotEnoughMemoryError;
    default: return status;
  }
}

}  // namespace duzevu
