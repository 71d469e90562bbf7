// The table behind the class Dictionary: entries side by side in their visible order, chained into bins by index.
//
// Hashing or comparing a key can run a program's code, and so can releasing a key or a value. That code may use the
// same dictionary or yield to a thread that does. So nothing is locked and nobody waits: a search notices that the
// table has changed and starts again, and a change is complete before anything is released.

#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/objects/ref.h"

namespace duzevu {

class Dictionary {
 public:
  // What a search reads comes first, so that it mostly stays within one cache line.
  struct Entry {
    static constexpr size_t kShortText = 11;

    uint32_t hash = 0;
    int32_t next = -1;  // in the same bin
    // A text key of at most kShortText bytes, kept whole, so that finding it visits neither the box nor the text. A
    // length of 0 holds nothing.
    uint32_t shortEncoding = 0;
    uint8_t shortLength = 0;
    char shortBytes[kShortText] = {};
    // The text of a key that is a String box, which never changes, so that a search need not visit the box; null for
    // any other key and for the empty text.
    stringStorage* text = nullptr;
    Ref<> key;
    Ref<> value;
  };

  enum class Outcome { kFound, kMissing, kRaised };

  std::span<const Entry> Entries() const { return entries_; }

  // Sets `*value` when the key is there.
  Outcome FindByKey(RuntimeObject* key, Ref<>* value);
  void Store(RuntimeObject* key, RuntimeObject* value);
  Outcome Remove(RuntimeObject* key);
  void Clear();

  // The number that programs see. The real bins go on growing, so that a large dictionary stays fast.
  int32_t BinCount() const { return shownBinCount_; }
  // A count above 0 fixes the number; any other lets it follow the entries again.
  void ResizeBinArray(int32_t count);

 private:
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kFirstBinCount = 61;

  struct Search;
  Search Find(RuntimeObject* key);
  bool WalkBin(RuntimeObject* key, Search* search);

  int32_t& BinOf(uint32_t hash);
  int32_t& LinkTo(int32_t index);
  void Link(int32_t index);
  bool Reserve(size_t capacity);

  std::vector<Entry> entries_;
  std::vector<int32_t> bins_;  // the first entry of each; no bins until there is an entry
  uint64_t changes_ = 0;       // counts whatever adds, removes or moves an entry
  int32_t shownBinCount_ = kFirstBinCount;
  bool binCountIsSet_ = false;
};

}  // namespace duzevu
