// A buffered file over a descriptor, whose every call is judged by its own result: one that fails leaves the reason in
// errno, and what it could not write stays buffered for the next flush, so no failure goes unreported. Reads and
// writes may follow each other freely. The buffer is the library's own, and its calls go through the door in
// system_calls.h; a program that asks for a stdio stream gets an unbuffered one that reads and writes through it.

#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/file_descriptor.h"

namespace duzevu {

class StdioFile {
 public:
  // Takes the stream or the descriptor over; null for a bad one. A program can pass one stream's handle to another, so
  // a file that has an owner already is shared with it, and then closed for both by the first who closes it. A stream
  // of the program's own is flushed and then left alone until it is closed with the file.
  static std::shared_ptr<StdioFile> Adopt(FILE* stream);
  static std::shared_ptr<StdioFile> Adopt(int descriptor);
  static std::shared_ptr<StdioFile> Adopt(FileDescriptor file);
  // A file without a name in the temporary folder.
  static std::shared_ptr<StdioFile> CreateAnonymous();

  StdioFile(int descriptor, int flags, bool seekable, FILE* stream);
  StdioFile(const StdioFile&) = delete;
  ~StdioFile();

  bool IsOpen() const { return descriptor_ >= 0; }
  // The calls below need an open file.
  int Descriptor() const { return descriptor_; }
  // The stdio stream that stands for the file; null when none can be made.
  FILE* Stream();
  // False for pipes, sockets and terminals.
  bool IsSeekable() const { return seekable_; }

  // How much can be read without a system call.
  size_t BufferedInput() const { return readEnd_ - readAt_; }
  // Only for no more than BufferedInput.
  void TakeBuffered(void* buffer, size_t count) {
    std::memcpy(buffer, &buffer_[readAt_], count);
    readAt_ += count;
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
  // Hands what is buffered to the system. What it could not write stays buffered.
  bool Flush();
  // The file is closed even after a failure.
  bool Close();

 private:
  static constexpr size_t kBufferSize = 8192;

  // Leaves the buffer to the one direction: what was written goes out, what was read ahead is given back.
  bool ForReading();
  bool ForWriting();
  bool WriteThrough(const char* bytes, size_t count);
  // Gives the count read into the buffer, 0 at the end, or -1.
  ssize_t Fill();

  int descriptor_;
  bool seekable_, readable_, writable_;
  // A pipe or a terminal that has ended is not asked again.
  bool ended_ = false;
  // The program's own stream, which owns the descriptor; or the one made for it.
  FILE* adopted_;
  FILE* view_ = nullptr;
  std::unique_ptr<char[]> buffer_{new char[kBufferSize]};
  // Input lies between readAt_ and readEnd_; output, from the start up to pending_. Never both.
  size_t readAt_ = 0, readEnd_ = 0, pending_ = 0;
};

}  // namespace duzevu
