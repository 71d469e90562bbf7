/*
 * Reads and writes a MemoryBlock at a position that both share, copying straight to and from its
 * memory. Open takes hold of a block and notes its length; a write that reaches the block's end
 * enlarges it through Grow, and Close gives back the unused room. The stream's length is kept
 * apart from the block's size, because the block may hold slack or may have been resized by the
 * program. Failures pass through Refuse, which records the error code and returns false.
 */
#include "values/memory/memory_block_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/errors.h"
#include "duzevu/exceptions.h"

namespace duzevu {
namespace {

constexpr int64_t kSmallestStep = 32, kLargestStep = 0x100000;
constexpr uint64_t kMaxSize = MemoryBlockObject::kMaxSize;
constexpr uint64_t kEndlessLength = UINT32_MAX;

}  // namespace

void MemoryBlockMechanism::Open(MemoryBlockObject* block) {
  if (!block) return RaiseNilObjectException();
  Ref opened(block);  // it may be the block that Close lets go of
  // Must come before the size is read: closing may trim this very block, and it also returns the
  // position to 0.
  Close();
  block_ = std::move(opened);
  length_ = block->size;
}

int64_t MemoryBlockMechanism::Length() const { return std::min<int64_t>(length_, block_->size); }

bool MemoryBlockMechanism::ReadData(void* buffer, size_t count, size_t* actual) {
  Require(buffer, "data");
  if (actual) *actual = 0;
  if (count == 0) return true;
  // Covers a closed stream as well, so the block can be used freely below. An owned block that
  // passes has bytes left after the position.
  if (IsEOF()) return false;
  if (!block_->data) return Refuse(EFAULT);
  // With a length of 10 and the position at 8, a request for 5 bytes is cut to 2. A wrapped block
  // has no length to cut by.
  if (block_->owned) count = std::min<size_t>(count, Length() - position_);
  std::memmove(buffer, block_->data + position_, count);
  position_ += count;
  if (actual) *actual = count;
  return true;
}

bool MemoryBlockMechanism::Grow(int64_t count) {
  int32_t size = block_->size;
  // The block doubles while it is small and grows by at most 0x100000 bytes once large, which
  // keeps many short writes from reallocating each time.
  int64_t end = position_ + count, step = std::clamp<int64_t>(size, kSmallestStep, kLargestStep);
  // For 100 bytes, a write ending at 110 makes 200, while 500 bytes written at 100 end at 600 and
  // make 700. Taking the larger value matters when the program shrank the block to well below the
  // position.
  int64_t roomy = std::max(end, size + step + (end > size + step ? count : 0));
  if (!block_->TryResize(roomy) && !block_->TryResize(end)) return false;
  // A size other than the one last grown to was set by the program, so it is remembered as the
  // least that Close may leave.
  if (grownSize_ != size) programsSize_ = size;
  grownSize_ = block_->size;
  return true;
}

bool MemoryBlockMechanism::Refuse(int32_t code) {
  lastError_ = code;
  return false;
}

bool MemoryBlockMechanism::WriteData(const void* buffer, size_t count) {
  if (!buffer || count == 0) return true;
  if (!block_) return Refuse(EBADF);
  if (count > kMaxSize) return Refuse(EFBIG);
  int64_t end = position_ + count;
  if (block_->owned) {
    // Settled before Grow. Otherwise a length that the program had cut off would count again once
    // the block is larger.
    length_ = Length();
    if (end >= block_->size && !Grow(count)) return Refuse(end > MemoryBlockObject::kMaxSize ? EFBIG : ENOMEM);
  }
  // Tested only after Grow, since an owned empty block has no memory until then.
  if (!block_->data) return Refuse(EFAULT);
  std::memmove(block_->data + position_, buffer, count);
  position_ = end;
  length_ = std::max(length_, end);
  return true;
}

bool MemoryBlockMechanism::Close() {
  if (!block_) return true;
  // A block of 100 bytes grown to 200 with 110 in use shrinks to 110. If the program has resized
  // it since, the sizes differ and it is left alone.
  if (block_->owned && grownSize_ == block_->size) block_->TryResize(std::max<int64_t>(length_, programsSize_));
  grownSize_.reset();
  position_ = 0;
  block_ = nullptr;
  return true;
}

bool MemoryBlockMechanism::IsEOF() { return !block_ || (block_->owned && position_ >= Length()); }

bool MemoryBlockMechanism::SeekFromStart(uint64_t position) {
  if (!block_) return true;
  // Limits the position to the block's size, not the stream's length, so it may land in slack.
  // Only a wrapped block can therefore reach the refusal below.
  if (block_->owned) position = std::min<uint64_t>(position, block_->size);
  if (position > kMaxSize) return Refuse(EINVAL);
  position_ = position;
  return true;
}

uint64_t MemoryBlockMechanism::GetLength() {
  if (!block_) return 0;
  return block_->owned ? Length() : kEndlessLength;
}

bool MemoryBlockMechanism::SetLength(uint64_t length) {
  if (!block_) return true;
  if (length > kMaxSize) return Refuse(EFBIG);
  if (static_cast<int32_t>(length) != block_->size && !block_->TryResize(length)) return Refuse(ENOMEM);
  length_ = length;
  // The size is now a chosen one, so Close must not treat any of it as slack.
  grownSize_.reset();
  return true;
}

}  // namespace duzevu
