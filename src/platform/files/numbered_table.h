// The table that gives open files and resource files their reference numbers, the only handle that programs keep.

#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "platform/files/status.h"

namespace duzevu {

// Open things under positive 16-bit reference numbers. Programs can keep a number too long, so one comes up again only
// after all the others.
template <class T>
class NumberedTable {
 public:
  FileResult<int16_t> Add(T value) {
    if (entries_.size() == INT16_MAX) return kTooManyOpenFiles;
    do {
      last_ = last_ % INT16_MAX + 1;
    } while (entries_.contains(last_));
    entries_.emplace(last_, std::move(value));
    return last_;
  }

  // Null for a number that is not in use.
  T* Find(int16_t number) {
    auto entry = entries_.find(number);
    return entry == entries_.end() ? nullptr : &entry->second;
  }

  void Remove(int16_t number) { entries_.erase(number); }

 private:
  std::map<int16_t, T> entries_;
  int16_t last_ = 0;
};

}  // namespace duzevu
