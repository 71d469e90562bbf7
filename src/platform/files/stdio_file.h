// A stdio stream whose every call is judged by its own result: one that fails leaves the reason in errno and no trace
// in the stream. Reads and writes may follow each other freely.

#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/file_descriptor.h"

namespace duzevu {

class StdioFile {
 public:
  // Takes the stream or the descriptor over; null for a bad one. A program can pass one stream's handle to another, so
  // a file that has an owner already is shared with it, and then closed for both by the first who closes it.
  static std::shared_ptr<StdioFile> Adopt(FILE* stream);
  static std::shared_ptr<StdioFile> Adopt(int descriptor);
  static std::shared_ptr<StdioFile> Adopt(FileDescriptor file);
  // A file without a name in the temporary folder.
  static std::shared_ptr<StdioFile> CreateAnonymous();

  explicit StdioFile(FILE* stream);
  StdioFile(const StdioFile&) = delete;
  ~StdioFile();

  // Null once closed. The calls below need an open file.
  FILE* Stream() const { return stream_; }
  // False for pipes, sockets and terminals.
  bool IsSeekable() const { return seekable_; }

  // How much can be read without a system call.
  size_t BufferedInput() const { return stream_->_IO_read_end - stream_->_IO_read_ptr; }
  // Only while there is buffered input.
  char TakeBufferedByte() {
    direction_ = Direction::kReading;
    return *stream_->_IO_read_ptr++;
  }

  // Gives the count, which is short at the end and after a failure; errno is 0 for the end.
  size_t Read(void* buffer, size_t count);
  bool Write(const void* bytes, size_t count);
  // Whether a read would find nothing, as things stand now; it may wait for a pipe. Empty after a failure.
  std::optional<bool> AtEnd();

  std::optional<uint64_t> Position();
  bool Seek(uint64_t position);
  std::optional<uint64_t> Length();
  bool Truncate(uint64_t length);
  bool Flush();
  // The file is closed even after a failure.
  bool Close();

 private:
  enum class Direction { kNone, kReading, kWriting };

  bool Turn(Direction direction);
  // After a short read: leaves errno as Read promises, and the stream ready to try again.
  void FinishShortRead();

  FILE* stream_;
  bool seekable_;
  Direction direction_ = Direction::kNone;
};

}  // namespace duzevu
