// The stream over a file inside a virtual volume, which FolderItem's streams use like any other file's.

#pragma once

#include <optional>

#include "core/objects/ref.h"
#include "files/volumes/block_container.h"

namespace duzevu {

// The stream over the content of one file in a volume, below 2 GiB. Each stream has its own position and length, and
// stores the length on a flush or a close if it changed it. Unlike other streams, it reads 0 bytes at the end with
// success.
class VFile final : public RandomAccessMechanism {
 public:
  VFile(VFSVolume* volume, VFSFileRef file);
  ~VFile() override { Close(); }

  // The language object that owns the volume, which the stream keeps alive until it is closed.
  void SetVirtVolObject(RuntimeObject* owner) { owner_ = Ref(owner); }

  bool ReadData(void* buffer, size_t count, size_t* actual) override;
  bool WriteData(const void* buffer, size_t count) override;
  bool Close() override;
  bool IsEOF() override { return position_ >= length_; }
  // Past the length too: the next write fills the gap with zeros, as a longer length does. Past 2 GiB: EINVAL.
  bool SeekFromStart(uint64_t position) override;
  uint64_t GetLength() override { return length_; }
  bool SetLength(uint64_t length) override;
  uint64_t GetPosition() override { return position_; }
  bool FlushToDisk() override;
  // Stores the length, and so on up through the volumes that hold this one, without waiting for the disk.
  void Settle();

 private:
  uint32_t StoredLength();
  bool ZeroUpTo(uint64_t end);
  bool UpdateFileHeader();
  bool Fail();

  Ref<> owner_;
  VFSVolume* volume_;
  std::optional<VFSFileRef> file_;  // none once closed
  uint32_t position_ = 0;
  uint32_t length_;
  bool lengthChanged_ = false;
  bool shortened_ = false;  // by SetLength, at any time
};

}  // namespace duzevu
