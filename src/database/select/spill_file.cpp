/*
 * Gathers appended bytes in memory, writes them to a temporary file in blocks, and reads them back
 * at any offset. Finish must come before reading, because the size also counts bytes still
 * pending. A failed write sticks: Append, Finish and ReadAt then all return false.
 */
#include "database/select/spill_file.h"

#include <algorithm>

namespace duzevu {
namespace {

constexpr size_t kWriteBuffer = 256 * 1024;

}  // namespace

std::unique_ptr<SpillFile> SpillFile::Create() {
  std::unique_ptr<DataFile> file = DataFile::CreateTemporaryFile(nullptr);
  return file ? std::unique_ptr<SpillFile>(new SpillFile(std::move(file))) : nullptr;
}

bool SpillFile::Append(std::string_view bytes) {
  size_ += bytes.size();
  // Flushing first keeps the bytes in order when a large chunk bypasses the buffer below.
  if (pending_.size() + bytes.size() > kWriteBuffer && !Finish()) return false;
  if (bytes.size() >= kWriteBuffer) {
    Write(bytes);
  } else {
    pending_.append(bytes);
  }
  return !failed_;
}

bool SpillFile::Finish() {
  Write(pending_);
  pending_.clear();
  return !failed_;
}

// Reads move the position, so every write says where it goes.
void SpillFile::Write(std::string_view bytes) {
  if (bytes.empty() || failed_) return;
  failed_ = !file_->SeekFromStart(written_) || !file_->WriteData(bytes.data(), bytes.size());
  written_ += bytes.size();
}

bool SpillFile::ReadAt(uint64_t offset, void* out, size_t count) {
  return !failed_ && offset + count <= size_ && file_->SeekFromStart(offset) && file_->ReadExactly(out, count);
}

const char* SpillWindow::Get(uint64_t offset, size_t count) {
  if (offset >= start_ && offset + count <= start_ + buffer_.size()) return buffer_.data() + (offset - start_);
  // With 100 bytes in the file and a capacity of 64, 10 bytes at 80 load the last 20.
  size_t length = std::min<uint64_t>(std::max(count, capacity_), file_->Size() - std::min(offset, file_->Size()));
  if (length < count) return nullptr;
  buffer_.resize(length);
  start_ = offset;
  if (!file_->ReadAt(offset, buffer_.data(), length)) {
    // Otherwise a later request could match bytes that were never read.
    buffer_.clear();
    return nullptr;
  }
  return buffer_.data();
}

}  // namespace duzevu
