#include "files/volumes/volume_file.h"

#include <algorithm>
#include <cerrno>

#include "files/volumes/item_header.h"

namespace duzevu {
namespace {

using item_header::kContent;
using item_header::kContentLength;

constexpr uint64_t kMaxLength = INT32_MAX;

}  // namespace

VFile::VFile(VFSVolume* volume, VFSFileRef file) : volume_(volume), file_(std::move(file)), length_(StoredLength()) {}

uint32_t VFile::StoredLength() {
  return item_header::ContentLengthOf(file_->ReadNumber<double>(kContentLength).value_or(0));
}

bool VFile::Fail() {
  lastError_ = file_ ? volume_->LastError() : EBADF;
  return false;
}

bool VFile::ReadData(void* buffer, size_t count, size_t* actual) {
  if (actual) *actual = 0;
  count = IsEOF() ? 0 : std::min<size_t>(count, length_ - position_);
  if (!file_ || !file_->ReadFileData(kContent + position_, buffer, count)) return Fail();
  position_ += count;
  if (actual) *actual = count;
  return true;
}

bool VFile::WriteData(const void* buffer, size_t count) {
  if (!file_ || count > kMaxLength - position_) return Fail();
  if (count == 0) return true;
  if (!ZeroUpTo(position_) || !file_->WriteFileData(kContent + position_, {static_cast<const char*>(buffer), count})) {
    return Fail();
  }
  position_ += count;
  lengthChanged_ |= position_ > length_;
  length_ = std::max(length_, position_);
  return true;
}

// Blocks are used again without being wiped, so what lies beyond the length may be a deleted file's. What another
// stream has written there, and not yet counted in the stored length, stays; unless this stream cut the file shorter.
bool VFile::ZeroUpTo(uint64_t end) {
  if (end <= length_) return true;
  uint64_t written = file_->WrittenTo() - std::min<uint64_t>(file_->WrittenTo(), kContent);
  uint64_t from = shortened_ ? length_ : std::max<uint64_t>({length_, StoredLength(), written});
  std::string zeros(std::min<uint64_t>(end - std::min(from, end), 64 * 1024), '\0');
  for (; from < end; from += zeros.size()) {
    if (!file_->WriteFileData(kContent + from, std::string_view(zeros).substr(0, end - from))) return false;
  }
  return true;
}

bool VFile::SeekFromStart(uint64_t position) {
  if (!file_) return Fail();
  if (position > kMaxLength) {
    lastError_ = EINVAL;
    return false;
  }
  // Within the length the blocks must be there already, or the length is damaged.
  if (position < length_ && !file_->Reaches(kContent + position)) return Fail();
  position_ = position;
  return true;
}

bool VFile::SetLength(uint64_t length) {
  if (!file_ || length > kMaxLength || !ZeroUpTo(length)) return Fail();
  // Bytes cut off must not come back when another stream of the file grows it again.
  if (length < length_) file_->CutWrittenTo(kContent + length);
  shortened_ |= length < length_;
  length_ = length;
  lengthChanged_ = true;
  return true;
}

bool VFile::UpdateFileHeader() {
  if (lengthChanged_ && !file_->WriteNumber<double>(kContentLength, length_)) return Fail();
  lengthChanged_ = false;
  return true;
}

void VFile::Settle() {
  if (file_ && UpdateFileHeader()) volume_->Settle();
}

bool VFile::FlushToDisk() { return file_ && UpdateFileHeader() && (volume_->FlushToDisk() || Fail()); }

bool VFile::Close() {
  if (!file_) return false;
  // Every write has reached the system already, so a killed program loses nothing; only a flush waits for the disk.
  bool stored = UpdateFileHeader();
  volume_->Settle();
  file_.reset();
  owner_ = nullptr;
  return stored;
}

}  // namespace duzevu
