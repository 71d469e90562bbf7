// The volume's own file, seen as bytes by offset, beneath the volume's blocks and catalogue.

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "streams/random_access.h"

namespace duzevu {

// The file that holds a volume, read and written by offset. A volume asks for a few bytes at a time, so reads go
// through a window; writes go straight through, and their result is final.
class VolumeDisk {
 public:
  explicit VolumeDisk(std::unique_ptr<RandomAccessMechanism> file);

  uint64_t Length() const { return length_; }
  // The error of the last failed call, or EIO when the file gave none.
  int32_t LastError() const;

  // The bytes, valid until the next call; empty unless the file holds them all. `readAhead` says how many bytes from
  // the offset on the caller expects to need.
  std::string_view Read(uint64_t offset, size_t count, size_t readAhead = 0);
  bool Write(uint64_t offset, std::string_view bytes);
  bool Truncate(uint64_t length);

  // Does nothing when nothing was written since the last time.
  bool Flush();
  // Writes reach the system at once, but the file of another volume must also store its length.
  void Settle();
  void Close() { file_->Close(); }

 private:
  std::unique_ptr<RandomAccessMechanism> file_;
  uint64_t length_;
  bool dirty_ = false;
  uint64_t windowStart_ = 0;
  std::string window_;
};

}  // namespace duzevu
