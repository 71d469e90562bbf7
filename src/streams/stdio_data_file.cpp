#include "streams/stdio_data_file.h"

#include <fcntl.h>

#include <algorithm>

#include "base/errors.h"
#include "platform/files/open_file.h"

namespace duzevu {
namespace {

constexpr int kCreateFlags = O_RDWR | O_CREAT | O_TRUNC;

std::shared_ptr<StdioFile> OpenStdioFile(std::string_view path, int flags, mode_t mode = kSharedFileMode) {
  return StdioFile::Adopt(OpenFileAtPath(std::string(path), flags, mode));
}

}  // namespace

bool FilePointerDataFile::Check(bool succeeded) {
  if (!succeeded && errno != 0) lastError_ = errno;
  return succeeded;
}

bool FilePointerDataFile::CheckOpen() {
  if (!IsOpen()) lastError_ = EBADF;
  return IsOpen();
}

bool FilePointerDataFile::Take(std::shared_ptr<StdioFile> file) {
  if (!Check(file != nullptr)) return false;
  file_ = std::move(file);
  return true;
}

bool FilePointerDataFile::Open(const string& path, int mode) {
  if (mode == kRead || mode == kReadWrite) return Take(OpenStdioFile(path.Bytes(), mode == kRead ? O_RDONLY : O_RDWR));
  if (IsFolderAtPath(path.CString())) lastError_ = EISDIR;
  return false;
}

bool FilePointerDataFile::Create(const string& path) { return Take(OpenStdioFile(path.Bytes(), kCreateFlags)); }

bool FilePointerDataFile::OpenFromHandleHelper(intptr_t handle, uint32_t kind) {
  if (kind == HandleTypeFilePointer) return handle && Take(StdioFile::Adopt(reinterpret_cast<FILE*>(handle)));
  return kind == HandleTypeFileNumber && std::in_range<int>(handle) && Take(StdioFile::Adopt(static_cast<int>(handle)));
}

bool FilePointerDataFile::CreateTempFile(string& name) {
  if (name.IsEmpty()) return Take(StdioFile::CreateAnonymous());
  if (name.Bytes().find('/') != std::string_view::npos) {
    lastError_ = EINVAL;
    return false;
  }
  return Take(OpenStdioFile(std::string("/tmp/").append(name.Bytes()), kCreateFlags | O_NOFOLLOW, kPrivateFileMode));
}

bool FilePointerDataFile::ReadData(void* buffer, size_t count, size_t* actual) {
  // Most reads of a value find it in the stream's buffer.
  if (count == 0 || !buffer || !IsOpen() || file_->BufferedInput() < count) return ReadFromFile(buffer, count, actual);
  file_->TakeBuffered(buffer, count);
  if (actual) *actual = count;
  return true;
}

bool FilePointerDataFile::ReadFromFile(void* buffer, size_t count, size_t* actual) {
  if (actual) *actual = 0;
  if (count == 0) return true;
  if (!Verify(buffer, "data") || !CheckOpen()) return false;
  size_t delivered = file_->Read(buffer, count);
  Check(delivered == count);
  if (actual) *actual = delivered;
  return delivered > 0;
}

bool FilePointerDataFile::ReadAvailable(void* buffer, size_t count, size_t* actual) {
  if (count > 0 && !IsSeekable() && !IsEOF()) count = std::min(count, file_->BufferedInput());
  return ReadData(buffer, count, actual);
}

bool FilePointerDataFile::WriteData(const void* buffer, size_t count) {
  return CheckOpen() && (count == 0 || Check(file_->Write(buffer, count)));
}

bool FilePointerDataFile::Close() {
  if (!IsOpen()) return false;
  bool flushed = Check(file_->Flush());
  bool closed = file_->Close();
  return flushed && Check(closed);
}

bool FilePointerDataFile::IsEOF() { return !HasBufferedInput() && AskForEnd(); }

bool FilePointerDataFile::AskForEnd() {
  if (!IsOpen()) return true;
  std::optional<bool> atEnd = file_->AtEnd();
  return !Check(atEnd.has_value()) || *atEnd;
}

bool FilePointerDataFile::SeekFromStart(uint64_t position) { return CheckOpen() && Check(file_->Seek(position)); }

uint64_t FilePointerDataFile::GetLength() {
  if (!CheckOpen()) return kUnknown;
  std::optional<uint64_t> length = file_->Length();
  return Check(length.has_value()) ? *length : kUnknown;
}

bool FilePointerDataFile::SetLength(uint64_t length) { return CheckOpen() && Check(file_->Truncate(length)); }

uint64_t FilePointerDataFile::GetPosition() {
  if (!CheckOpen()) return kUnknown;
  std::optional<uint64_t> position = file_->Position();
  return Check(position.has_value()) ? *position : kUnknown;
}

bool FilePointerDataFile::FlushToDisk() { return CheckOpen() && Check(file_->Flush()); }

intptr_t FilePointerDataFile::GetFileHandle(uint32_t kind) {
  if (kind == HandleTypeFilePointer) return reinterpret_cast<intptr_t>(IsOpen() ? file_->Stream() : nullptr);
  return kind == HandleTypeFileNumber && IsOpen() ? file_->Descriptor() : -1;
}

}  // namespace duzevu
