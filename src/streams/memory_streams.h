// Streams that keep their bytes in memory, and whole files in and out of memory. None holds more than 2^31 - 1 bytes.

#pragma once

#include <memory>
#include <string_view>

#include "base/memory.h"
#include "platform/files/catalog_item.h"
#include "streams/random_access.h"

namespace duzevu {

// The error code of writing to a stream over a string.
inline constexpr int32_t kReadOnlyStreamError = 100;

// A block of memory that knows its size and can change it.
class MemoryHandle {
 public:
  static constexpr size_t kMaxSize = INT32_MAX;

  char* Data() { return block_.get(); }
  size_t Size() const { return size_; }
  std::string_view Bytes() const { return {block_.get(), size_}; }
  // New bytes are unwritten. A failure changes nothing.
  bool Resize(size_t size);

 private:
  HeapBlock<char> block_;
  size_t size_ = 0;
};

// What the memory streams have alike: reading and seeking.
class MemoryStream : public RandomAccessMechanism {
 public:
  bool ReadData(void* buffer, size_t count, size_t* actual) override;
  bool IsEOF() override { return position_ >= length_; }
  // Stops at the end.
  bool SeekFromStart(uint64_t position) override;
  uint64_t GetLength() override { return length_; }
  uint64_t GetPosition() override { return position_; }

 protected:
  virtual const char* Data() = 0;

  size_t position_ = 0;
  size_t length_ = 0;
};

// Grows as it is written. Once a write has found no memory, every later one fails until Reset.
class FileHandle : public MemoryStream {
 public:
  FileHandle() { Reset(); }

  // Starts again, empty.
  void Reset();
  // Works on the caller's handle, which must outlive the stream.
  void Open(MemoryHandle* handle);
  // Gives up the bytes written and starts again; null after a failed write. A handle given to Open is left empty.
  std::unique_ptr<MemoryHandle> ExtractHandle();

  bool WriteData(const void* buffer, size_t count) override;
  bool Close() override { return !failed_; }
  // New bytes are zero.
  bool SetLength(uint64_t length) override;

 private:
  const char* Data() override { return handle_->Data(); }

  MemoryHandle ownHandle_;
  MemoryHandle* handle_;
  bool failed_;
};

// Reads the caller's bytes, which must outlive it. Trying to change them is reported.
class FilePtr : public MemoryStream {
 public:
  void Open(std::string_view bytes);

  bool WriteData(const void*, size_t) override { return RefuseChange(); }
  bool Close() override { return true; }
  bool SetLength(uint64_t) override { return RefuseChange(); }

 private:
  const char* Data() override { return bytes_; }
  virtual bool RefuseChange();

  const char* bytes_ = nullptr;
};

// Reads a string and keeps it alive. Trying to change it leaves kReadOnlyStreamError.
class StringStorageMechanism : public FilePtr {
 public:
  void Open(const string& text);
  bool Close() override;

 private:
  bool RefuseChange() override;

  string text_;
};

// The file from `offset` to its end; null on any failure.
std::unique_ptr<MemoryHandle> ReadFileIntoHandle(const CatalogItem& file, int64_t offset);
// Replaces the file. After a failed write there is none.
bool WriteHandleToFile(const CatalogItem& file, uint32_t creator, uint32_t type, const MemoryHandle& handle);

}  // namespace duzevu
