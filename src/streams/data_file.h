// An open file. Files opened by path go through stdio and report errno values; those opened as catalogue items go
// through a fork and report a FileStatus. Either way a file has one writer at a time.

#pragma once

#include <memory>

#include "platform/files/catalog_item.h"
#include "streams/random_access.h"

namespace duzevu {

// Hands what every open data file still holds to the system, as exit does, for a process that is about to replace its
// image.
void FlushOpenDataFiles();

class DataFile : public RandomAccessMechanism {
 public:
  enum Mode { kRead = 1, kWrite = 2, kReadWrite = 3 };

  // The length or the position of a file that cannot tell.
  static constexpr uint64_t kUnknown = UINT64_MAX;

  // What a file still holds is written out when the process exits, however it comes to that, as the C library does for
  // its streams: a program may leave a file open to the end.
  DataFile();
  ~DataFile() override;

  // Each gives null on failure, and then stores the reason in `error` unless that is null.

  // kWrite is not served here, and fails with the code 0.
  static std::unique_ptr<DataFile> OpenFromPath(const string& path, int mode, int32_t* error);
  // Makes the file or empties it, for reading and writing.
  static std::unique_ptr<DataFile> CreateFromPath(const string& path, int32_t* error);
  // A file without a name, which is gone once closed.
  static std::unique_ptr<DataFile> CreateTemporaryFile(int32_t* error);
  // With kWrite the file can be read too.
  static std::unique_ptr<DataFile> OpenFromFSSpec(const CatalogItem& file, int mode, int32_t* error);
  // See MacFSSpecDataFile::Create.
  static std::unique_ptr<DataFile> CreateFromFSSpec(const CatalogItem& file, uint32_t creator, uint32_t type,
                                                    int32_t* error);
  // Takes over a handle of a FileHandleKind, to close it with the file. A kind that is not served leaves `error` alone.
  static std::unique_ptr<DataFile> OpenFromHandle(intptr_t handle, uint32_t kind, int32_t* error);

  virtual bool OpenFromHandleHelper(intptr_t handle, uint32_t kind) = 0;
  // A new empty file among the temporary items. With a name it stays after closing, without one it does not.
  virtual bool CreateTempFile(string& name) = 0;
  // Let go of the file for a while, and take it up again where that is possible.
  virtual void TemporaryClose() = 0;
  virtual void TemporaryReopen() {}
  // Hands what was written to the system, without waiting for the disk.
  virtual void FlushBuffer() = 0;
};

}  // namespace duzevu
