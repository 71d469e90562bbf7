// The data file over a catalogue item's fork, which serves FolderItem's streams and saves safely over an existing file.

#pragma once

#include <array>

#include "duzevu/file_records.h"
#include "platform/files/forks.h"
#include "streams/data_file.h"

namespace duzevu {

// A data file over a fork, with a small buffer of its own. It serves the handle kinds 4 and 5, scrambles, and saves
// safely. Once a write has failed, Close is false.
class MacFSSpecDataFile final : public DataFile {
 public:
  ~MacFSSpecDataFile() override;

  bool Open(const CatalogItem& file, int permission);
  // A new file with those codes. When the file exists with the same codes, the new content goes to "temp_N" beside it
  // and takes its place at Close; any other file is deleted at once. After a failed write, Close discards the content.
  bool Create(const CatalogItem& file, uint32_t creator, uint32_t type);
  bool OpenFromHandleHelper(intptr_t handle, uint32_t kind) override;
  // For an empty name, one is made up and stored.
  bool CreateTempFile(string& name) override;

  bool ReadData(void* buffer, size_t count, size_t* actual) override;
  bool WriteData(const void* buffer, size_t count) override;
  bool Close() override;
  bool IsEOF() override { return !HasReadAhead(1) && position_ >= GetLength(); }
  bool SeekFromStart(uint64_t position) override;
  // 0 after a failure.
  uint64_t GetLength() override;
  bool SetLength(uint64_t length) override;
  uint64_t GetPosition() override { return position_; }
  // Waits for the disk.
  bool FlushToDisk() override;
  void FlushBuffer() override { EmptyBuffer(); }
  void TemporaryClose() override;
  void TemporaryReopen() override;
  intptr_t GetFileHandle(uint32_t kind) override;

 private:
  class DataFileCleaner;

  // What Close has to do besides closing the fork.
  enum class Ending { kNothing, kKeepIfWhole, kExchange, kDelete };

  // Passes an outcome on, recording a failure. Success erases no error.
  bool Check(FileStatus status);
  bool CheckWrite(FileStatus status);
  bool Begin(FileResult<ForkNumber> fork, const CatalogItem& target, const CatalogItem& written, Ending ending);

  bool HasReadAhead(size_t count) const;
  bool EmptyBuffer();
  size_t ReadFork(std::span<char> bytes);
  bool WriteFork(uint64_t position, std::string_view bytes);

  ForkNumber fork_ = kNoFork;
  CatalogItem target_;   // what the file stands for; invalid for an adopted fork
  CatalogItem written_;  // the target, or the file that is to replace it
  FSSpec targetSpec_;    // filled when somebody asks for it
  Ending ending_ = Ending::kNothing;
  bool writeFailed_ = false;
  DataFileCleaner* cleaner_ = nullptr;  // while an unnamed temporary file is open

  uint64_t position_ = 0;
  uint64_t bufferStart_ = 0;
  size_t buffered_ = 0;
  bool dirty_ = false;  // the buffer holds bytes to write, not bytes read ahead
  std::array<char, 2048> buffer_;
};

}  // namespace duzevu
