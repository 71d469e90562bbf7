// A failing disk for tests.

#pragma once

#include <dirent.h>

#include <cerrno>
#include <string>

#include "platform/files/system_calls.h"

namespace duzevu {

// While it lives, the file call at `point` (counted from 1) fails with `error`, and every other call goes through; with
// kShortWrite it is the write at `point` that writes half of its bytes, and with kShortWriteThenFail the call after
// that short write fails with EIO. Point 0 only counts.
class FailingFiles final : public FileFaults {
 public:
  static constexpr int kShortWrite = -1, kShortWriteThenFail = -2;

  explicit FailingFiles(int point = 0, int error = EIO) : point_(point), error_(error) { SetFileFaults(this); }
  FailingFiles(const FailingFiles&) = delete;
  ~FailingFiles() { SetFileFaults(nullptr); }

  int Before(const char* call, size_t& count) override {
    if (failNext_) {
      failNext_ = false;
      return EIO;
    }
    bool shortens = error_ == kShortWrite || error_ == kShortWriteThenFail;
    bool writes = std::string_view(call).ends_with("write") || std::string_view(call) == "copy_file_range";
    if (shortens && !writes) return 0;
    if (++calls_ != point_) return 0;
    struck_ = call;
    if (!shortens) return error_;
    count /= 2;
    failNext_ = error_ == kShortWriteThenFail;
    return 0;
  }

  // The calls counted so far.
  int Calls() const { return calls_; }
  // The call that failed; empty while none has.
  const std::string& Struck() const { return struck_; }

 private:
  int point_, error_;
  int calls_ = 0;
  bool failNext_ = false;
  std::string struck_;
};

// The descriptors open in this process.
inline int OpenDescriptorCount() {
  int count = 0;
  if (DIR* folder = ::opendir("/proc/self/fd")) {
    while (dirent* entry = readdir(folder)) count += entry->d_name[0] != '.';
    closedir(folder);
  }
  return count;
}

}  // namespace duzevu
