#include "streams/memory_streams.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>

#include "base/errors.h"
#include "platform/files/catalog_changes.h"
#include "platform/files/open_file.h"

namespace duzevu {
namespace {

// Room beyond what a write needs, so that a run of small writes seldom resizes the handle.
constexpr size_t kSpareRoom = 2048;

}  // namespace

bool MemoryHandle::Resize(size_t size) {
  if (size > kMaxSize) return false;
  auto* block = static_cast<char*>(TryReallocate(block_.get(), std::max<size_t>(size, 1)));
  if (!block) return false;
  static_cast<void>(block_.release());
  block_.reset(block);
  size_ = size;
  return true;
}

bool MemoryStream::ReadData(void* buffer, size_t count, size_t* actual) {
  size_t delivered = std::min(count, length_ - position_);
  if (actual) *actual = delivered;
  if (delivered == 0) return count == 0;
  std::memcpy(buffer, Data() + position_, delivered);
  ApplyDecryption(buffer, delivered);
  position_ += delivered;
  return true;
}

bool MemoryStream::SeekFromStart(uint64_t position) {
  position_ = std::min(position, length_);
  return true;
}

void FileHandle::Reset() {
  ownHandle_ = {};
  handle_ = &ownHandle_;
  position_ = length_ = 0;
  failed_ = false;
}

void FileHandle::Open(MemoryHandle* handle) {
  ownHandle_ = {};
  handle_ = handle;
  position_ = 0;
  length_ = handle->Size();
}

std::unique_ptr<MemoryHandle> FileHandle::ExtractHandle() {
  if (failed_ || !handle_->Resize(length_)) return nullptr;
  auto extracted = std::make_unique<MemoryHandle>(std::exchange(*handle_, {}));
  Reset();
  return extracted;
}

bool FileHandle::WriteData(const void* buffer, size_t count) {
  if (failed_ || count == 0) return !failed_;
  size_t end = position_ + count;
  failed_ = count > MemoryHandle::kMaxSize ||
            (end > handle_->Size() && !handle_->Resize(end + kSpareRoom) && !handle_->Resize(end));
  if (failed_) return false;
  char* place = handle_->Data() + position_;
  std::memcpy(place, buffer, count);
  ApplyEncryption(place, count);
  position_ = end;
  length_ = std::max(length_, end);
  return true;
}

bool FileHandle::SetLength(uint64_t length) {
  if (length > handle_->Size() && !handle_->Resize(length)) return false;
  if (length > length_) std::memset(handle_->Data() + length_, 0, length - length_);
  length_ = length;
  position_ = std::min(position_, length_);
  return true;
}

void FilePtr::Open(std::string_view bytes) {
  bytes_ = bytes.data();
  position_ = 0;
  length_ = bytes.size();
}

bool FilePtr::RefuseChange() {
  Report("0");
  return false;
}

void StringStorageMechanism::Open(const string& text) {
  text_ = text;
  FilePtr::Open(text_.Bytes());
}

bool StringStorageMechanism::Close() {
  Open(string());
  return true;
}

bool StringStorageMechanism::RefuseChange() {
  lastError_ = kReadOnlyStreamError;
  return false;
}

std::unique_ptr<MemoryHandle> ReadFileIntoHandle(const CatalogItem& item, int64_t offset) {
  auto file = OpenFileItem(item, O_RDONLY);
  if (!file || offset < 0) return nullptr;
  auto length = LengthOfOpenFile(file->get());
  auto handle = std::make_unique<MemoryHandle>();
  if (!length || *length < static_cast<uint64_t>(offset) || !handle->Resize(*length - offset)) return nullptr;
  auto count = ReadAt(file->get(), offset, {handle->Data(), handle->Size()});
  return count && *count == handle->Size() ? std::move(handle) : nullptr;
}

bool WriteHandleToFile(const CatalogItem& item, uint32_t creator, uint32_t type, const MemoryHandle& handle) {
  DeleteItem(item);
  auto file = CreateFileItem(item, {.type = type, .creator = creator});
  if (!file) return false;
  FileStatus written = WriteAt(file->get(), 0, handle.Bytes());
  if (CloseFile(std::move(*file)) == kFileOK && written == kFileOK) return true;
  DeleteItem(item);
  return false;
}

}  // namespace duzevu
