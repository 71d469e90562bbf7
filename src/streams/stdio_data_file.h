// The data file over a C stream, which serves temporary files and the handles that programs hand the library.

#pragma once

#include "platform/files/stdio_file.h"
#include "streams/data_file.h"

namespace duzevu {

// A data file over stdio. It serves the handle kinds 2 and 3, never scrambles, and cannot be reopened.
class FilePointerDataFile final : public DataFile {
 public:
  ~FilePointerDataFile() override { Close(); }

  bool Open(const string& path, int mode);
  bool Create(const string& path);
  bool OpenFromHandleHelper(intptr_t handle, uint32_t kind) override;
  // A named file lies in /tmp.
  bool CreateTempFile(string& name) override;

  bool ReadData(void* buffer, size_t count, size_t* actual) override;
  bool ReadAvailable(void* buffer, size_t count, size_t* actual) override;
  bool WriteData(const void* buffer, size_t count) override;
  bool Close() override;
  bool IsEOF() override;
  bool IsSeekable() override { return IsOpen() && file_->IsSeekable(); }
  bool SeekFromStart(uint64_t position) override;
  uint64_t GetLength() override;
  bool SetLength(uint64_t length) override;
  uint64_t GetPosition() override;
  bool FlushToDisk() override;
  void FlushBuffer() override { FlushToDisk(); }
  void TemporaryClose() override { Close(); }
  intptr_t GetFileHandle(uint32_t kind) override;

 private:
  bool IsOpen() const { return file_ && file_->IsOpen(); }
  bool HasBufferedInput() const { return IsOpen() && file_->BufferedInput() > 0; }
  // IsOpen, recording an error when it is not.
  bool CheckOpen();
  // Passes a call's outcome on, recording errno when it failed.
  bool Check(bool succeeded);
  bool Take(std::shared_ptr<StdioFile> file);
  [[gnu::noinline]] bool ReadFromFile(void* buffer, size_t count, size_t* actual);
  [[gnu::noinline]] bool AskForEnd();

  std::shared_ptr<StdioFile> file_;
};

}  // namespace duzevu
