// The table behind the class Dictionary: entries side by side in their visible order, found through an index of
// slots that each hold an entry's hash and position, open-addressed, so that a search reads the entry it finds and
// seldom another.
//
// Hashing or comparing a key can run a program's code, and so can releasing a key or a value. That code may use the
// same dictionary or yield to a thread that does. So nothing is locked and nobody waits: a search notices that the
// table has changed and starts again, and a change is complete before anything is released.

#pragma once

#include <span>
#include <vector>

#include "core/objects/ref.h"

namespace duzevu {

class Dictionary {
 public:
  // A text key of at most kLongest bytes, kept whole and padded with zeros, so that finding it visits neither the box
  // nor the text and compares 16 bytes at once. A length of 0 holds nothing.
  struct ShortText {
    static constexpr size_t kLongest = 11;

    char bytes[kLongest] = {};
    uint8_t length = 0;
    uint32_t encoding = 0;
  };

  // What a search reads, and the value it finds, come first: in 32 bytes, which mostly lie within one cache line.
  struct Entry {
    ShortText shortText;
    // The text of a key that is a String box, which never changes, so that a search need not visit the box; null for
    // any other key and for the empty text.
    stringStorage* text = nullptr;
    Ref<> value;
    Ref<> key;
    uint32_t hash = 0;
  };

  // kNeedsCode comes only from FindWithoutCode: finding the key might run program code.
  enum class Outcome { kFound, kMissing, kRaised, kNeedsCode };

  // What a caller has borrowed and needs after a search, its dictionary's object among them. A search of a String key
  // among String keys runs no program code, so they are held only once some is about to run, which may drop them.
  class Holds {
   public:
    explicit Holds(RuntimeObject* first, RuntimeObject* second = nullptr) : borrowed_{first, second} {}
    void Take() {
      if (std::exchange(taken_, true)) return;
      for (int i = 0; i < 2; ++i) held_[i] = Ref(borrowed_[i]);
    }
    // Holds the value found, which the table may drop before the caller has taken it.
    void Keep(RuntimeObject* found) { found_ = Ref(found); }

   private:
    RuntimeObject* borrowed_[2];
    Ref<> held_[2];
    Ref<> found_;
    bool taken_ = false;
  };

  std::span<const Entry> Entries() const { return entries_; }

  // Sets `*value`, borrowed or kept in `holds`, when the key is there.
  Outcome FindByKey(RuntimeObject* key, RuntimeObject** value, Holds* holds);
  // The same for a String box, where finding it runs no program code, so that nothing borrowed needs holding: among
  // String keys. kNeedsCode where it might, and FindByKey then searches.
  Outcome FindWithoutCode(RuntimeObject* key, RuntimeObject** value);
  // What it replaces is released last, when nothing more reads the table.
  void Store(RuntimeObject* key, RuntimeObject* value, Holds* holds);
  // Store, where `key` is a String box that holds the text of the entry that the last search found: that runs no
  // program code before the release, so nothing borrowed needs holding. False for any other text, which Store then
  // stores.
  bool ReplaceFound(RuntimeObject* key, RuntimeObject* value);
  Outcome Remove(RuntimeObject* key);
  void Clear();

  // The number that programs see. The real bins go on growing, so that a large dictionary stays fast.
  int32_t BinCount() const { return shownBinCount_; }
  // A count above 0 fixes the number; any other lets it follow the entries again.
  void ResizeBinArray(int32_t count);

 private:
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kFirstBinCount = 61;

  struct Slot {
    uint32_t hash;
    int32_t index = kNone;  // of the entry
  };
  struct TextKey;
  struct Search;
  // How an entry's key compares with a key of the same hash, where no program code need run.
  enum class Match { kSame, kOther, kUnknown };

  // The entry found last, when it holds this text; kNone otherwise.
  int32_t Recall(const TextKey& text) const;
  // Without `holds`, the caller holds whatever it needs.
  Search Find(RuntimeObject* key, const TextKey& text, Holds* holds = nullptr);
  bool WalkSlots(RuntimeObject* key, Search* search);
  static Match MatchWithoutCode(RuntimeObject* key, const TextKey& text, bool textKey, const Entry& entry);
  void Remember(int32_t found, const stringStorage* text);

  size_t HomeOf(uint32_t hash) const;
  Slot& SlotOf(int32_t index);
  void Link(int32_t index);
  void Unlink(Slot& slot);
  size_t Capacity() const { return slots_.size() / 4 * 3; }
  bool Reserve(size_t capacity);

  std::vector<Entry> entries_;
  std::vector<Slot> slots_;  // a power of two of them, at most three quarters used; none until there is an entry
  int homeShift_ = 0;        // 64 less the bits of a slot's position, which HomeOf keeps of a product
  uint64_t changes_ = 0;     // counts whatever adds, removes or moves an entry
  // The entry that the last search found, while `changes_` is `foundAt_`: the Store that follows a look-up of the same
  // key then need not search again.
  int32_t found_ = kNone;
  uint64_t foundAt_ = 0;
  // The text of the key that found it, which may have gone since and is only ever compared.
  const stringStorage* foundText_ = nullptr;
  int32_t shownBinCount_ = kFirstBinCount;
  bool binCountIsSet_ = false;
};

}  // namespace duzevu
