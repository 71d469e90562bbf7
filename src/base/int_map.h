// The map keyed by integers or addresses that the library's tables use.

#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>

namespace duzevu {

// A map keyed by integers or addresses. It has no order to observe.
template <class V>
class IntMap {
 public:
  struct Key {
    Key(intptr_t number) : word(number) {}
    template <class T>
    Key(T* address) : word(reinterpret_cast<intptr_t>(address)) {}
    intptr_t word;
  };

  // Replaces the value of an entry that has the key.
  void AddEntry(Key key, V value) { entries_.insert_or_assign(key.word, std::move(value)); }

  // The key's value, or null.
  V* GetEntry(Key key) {
    auto entry = entries_.find(key.word);
    return entry == entries_.end() ? nullptr : &entry->second;
  }

  void RemoveEntry(Key key) { entries_.erase(key.word); }
  void DeleteAll() { entries_.clear(); }
  bool IsEmpty() const { return entries_.empty(); }

 private:
  std::unordered_map<intptr_t, V> entries_;
};

}  // namespace duzevu
