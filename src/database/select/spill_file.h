// An anonymous temporary file that is written once, front to back, and then read anywhere through windows of its own.
// A failed write is remembered, so that a caller learns it before trusting what the file holds.

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "streams/data_file.h"

namespace duzevu {

class SpillFile {
 public:
  // Null when no temporary file can be made.
  static std::unique_ptr<SpillFile> Create();

  // False once any write has failed.
  bool Append(std::string_view bytes);
  // Writes out what is still buffered; false once any write has failed.
  bool Finish();
  uint64_t Size() const { return size_; }
  bool Failed() const { return failed_; }
  // From what Finish wrote; false when not all of it could be read.
  bool ReadAt(uint64_t offset, void* out, size_t count);

 private:
  explicit SpillFile(std::unique_ptr<DataFile> file) : file_(std::move(file)) {}
  void Write(std::string_view bytes);

  std::unique_ptr<DataFile> file_;
  std::string pending_;
  uint64_t size_ = 0;     // what was appended
  uint64_t written_ = 0;  // what reached the file
  bool failed_ = false;
};

// Reads a finished SpillFile through a buffer that is refilled only when a request leaves it.
class SpillWindow {
 public:
  SpillWindow(SpillFile& file, size_t capacity) : file_(&file), capacity_(capacity) {}

  // `count` bytes from `offset`, valid until the next call; null when the file cannot give them.
  const char* Get(uint64_t offset, size_t count);

 private:
  SpillFile* file_;
  size_t capacity_;
  std::string buffer_;
  uint64_t start_ = 0;
};

}  // namespace duzevu
