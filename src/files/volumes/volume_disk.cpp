/*
 * Serves a volume's reads from one window of bytes held in memory and sends its writes straight to
 * the file, patching the window so that both agree. After a failed read or write the window is
 * emptied, as its bytes may no longer match.
 */
#include "files/volumes/volume_disk.h"

#include <algorithm>
#include <cerrno>

#include "files/volumes/volume_file.h"

namespace duzevu {
namespace {

constexpr size_t kLeastWindow = 1024;

}  // namespace

VolumeDisk::VolumeDisk(std::unique_ptr<RandomAccessMechanism> file)
    : file_(std::move(file)), length_(std::max<int64_t>(file_->GetLength(), 0)) {}

int32_t VolumeDisk::LastError() const { return file_->lastError_ ? file_->lastError_ : EIO; }

std::string_view VolumeDisk::Read(uint64_t offset, size_t count, size_t readAhead) {
  // Subtracting, where offset + count could overflow.
  if (offset > length_ || count > length_ - offset) return {};
  if (offset < windowStart_ || offset + count > windowStart_ + window_.size()) {
    windowStart_ = offset;
    // Stops at the end of the file, or ReadExactly would fail: 100 bytes at 5000 of 5400 load 400,
    // not 1024.
    window_.resize(std::min<uint64_t>(std::max({count, readAhead, kLeastWindow}), length_ - offset));
    if (!file_->SeekFromStart(offset) || !file_->ReadExactly(window_.data(), window_.size())) {
      window_.clear();
      return {};
    }
  }
  return std::string_view(window_).substr(offset - windowStart_, count);
}

bool VolumeDisk::Write(uint64_t offset, std::string_view bytes) {
  uint64_t end = offset + bytes.size();
  // Set first, as even a failed write may have changed the file.
  dirty_ = true;
  // The second seek empties a buffered file's buffer, so that a full disk shows now and not at some later call.
  if (!file_->SeekFromStart(offset) || !file_->WriteData(bytes.data(), bytes.size()) || !file_->SeekFromStart(end)) {
    window_.clear();
    return false;
  }
  length_ = std::max(length_, end);
  uint64_t from = std::max(offset, windowStart_), to = std::min(end, windowStart_ + window_.size());
  // With a window from 1000 to 2024, a write from 900 to 1100 copies its last 100 bytes to the
  // window's start.
  if (from < to) bytes.copy(&window_[from - windowStart_], to - from, from - offset);
  return true;
}

bool VolumeDisk::Truncate(uint64_t length) {
  window_.clear();
  if (!file_->SetLength(length)) return false;
  length_ = length;
  return true;
}

void VolumeDisk::Settle() {
  if (auto* nested = dynamic_cast<VFile*>(file_.get()); nested && dirty_) nested->Settle();
}

bool VolumeDisk::Flush() {
  if (!dirty_) return true;
  // A flush that fails is tried again the next time.
  dirty_ = !file_->FlushToDisk();
  return !dirty_;
}

}  // namespace duzevu
