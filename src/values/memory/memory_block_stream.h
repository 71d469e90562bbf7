// A byte stream over a MemoryBlock. The program can resize the block while the stream is open, so every operation looks
// at the block afresh. Over a wrapped block the stream has no end.

#pragma once

#include <optional>

#include "streams/random_access.h"
#include "values/memory/memory_block.h"

namespace duzevu {

class MemoryBlockMechanism final : public RandomAccessMechanism {
 public:
  ~MemoryBlockMechanism() override { Close(); }

  // Starts at the block's first byte. Nil raises NilObjectException.
  void Open(MemoryBlockObject* block);

  // Over a wrapped null pointer nothing is read, and EFAULT is left as a write leaves it.
  bool ReadData(void* buffer, size_t count, size_t* actual) override;
  // Grows an owned block by more than it needs; that slack shows in the block's size until Close. What it cannot take,
  // and a length or a position that the block cannot have, leave an errno value: EFBIG beyond the largest block,
  // ENOMEM without the memory, EINVAL for a position past it, EFAULT over a wrapped null pointer and EBADF once closed.
  bool WriteData(const void* buffer, size_t count) override;
  bool Close() override;
  bool IsEOF() override;
  bool SeekFromStart(uint64_t position) override;
  uint64_t GetLength() override;
  bool SetLength(uint64_t length) override;
  uint64_t GetPosition() override { return position_; }

 private:
  // Of an owned block: the length, as far as the block still holds it.
  int64_t Length() const;
  bool Grow(int64_t count);
  bool Refuse(int32_t code);

  Ref<MemoryBlockObject> block_;
  int64_t position_ = 0;
  int64_t length_ = 0;
  // While the block has the size that this stream grew it to, what lies beyond both the length and the size that the
  // program gave it is slack.
  std::optional<int32_t> grownSize_;
  int32_t programsSize_ = 0;
};

}  // namespace duzevu
