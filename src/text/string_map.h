// A hash map keyed by text in any encoding, ignoring ASCII case, that remembers the order of insertion.

#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "text/byte_compare.h"
#include "text/string.h"

namespace duzevu {

// A key to look for, as UTF-8 bytes. It borrows the text, and converts only what is not UTF-8 already.
class StringMapKey {
 public:
  StringMapKey(std::string_view bytes) : bytes_(bytes) {}
  StringMapKey(const char* text) : bytes_(text) {}
  StringMapKey(stringStorage* text) : bytes_(BytesOf(text)) {
    if (!text || text->encoding == kEncodingASCII || text->encoding == kEncodingUTF8) return;
    converted_ = string(text).GetUTF8String();
    bytes_ = converted_.Bytes();
  }
  StringMapKey(const string& text) : StringMapKey(text.get()) {}

  std::string_view Bytes() const { return bytes_; }

  // hash * 31 + each byte, made a capital and counted as signed. Eight bytes at a time give the same sum with a
  // shorter chain of steps that each wait for the one before; a table gives the step of each byte left over.
  uint32_t hashString() const {
    uint32_t hash = 0;
    size_t at = 0;
    for (; bytes_.size() - at >= 8; at += 8) {
      hash = hash * kPowersOf31[8] + SumOfWord(ASCIIToUpperInWord(LoadLittleEndian<uint64_t>(&bytes_[at])));
    }
    for (; at < bytes_.size(); ++at) hash = hash * 31 + kSteps[static_cast<uint8_t>(bytes_[at])];
    return hash;
  }
  bool StringsMatch(const string& key) const { return EqualIgnoringASCIICase(bytes_, key.Bytes()); }

 private:
  // What one step adds for each byte.
  static constexpr auto kSteps = [] {
    std::array<uint32_t, 256> steps{};
    for (int byte = 0; byte < 256; ++byte) steps[byte] = static_cast<int8_t>(ASCIIToUpper(static_cast<char>(byte)));
    return steps;
  }();
  static constexpr auto kPowersOf31 = [] {
    std::array<uint32_t, 9> powers{1};
    for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 31;
    return powers;
  }();

  // What eight steps of the hash add, from zero, for the word's bytes, the lowest first.
  static uint32_t SumOfWord(uint64_t word) {
    auto term = [&](int i) { return static_cast<uint32_t>(static_cast<int8_t>(word >> 8 * i)) * kPowersOf31[7 - i]; };
    return ((term(0) + term(1)) + (term(2) + term(3))) + ((term(4) + term(5)) + (term(6) + term(7)));
  }

  std::string_view bytes_;
  string converted_;
};

template <class V>
class StringMapIterator;

template <class V>
class StringMap {
 public:
  struct Entry {
    string key;  // as first added, in UTF-8, or in ASCII when the map shares such keys
    V value;
  };

  // What the map keeps of a key that is ASCII: a copy tagged UTF-8, or the key itself, which spares a copy where no
  // reader of the keys looks at their tag.
  enum class ASCIIKeys : bool { kCopied, kShared };

  explicit StringMap(uint32_t binCount = 256, ASCIIKeys asciiKeys = ASCIIKeys::kCopied) : asciiKeys_(asciiKeys) {
    Initialize(binCount);
  }
  StringMap(const StringMap& other) : binCount_(other.binCount_), asciiKeys_(other.asciiKeys_) {
    for (const Entry& entry : other) AddEntry(entry.key, entry.value);
  }
  StringMap& operator=(const StringMap&) = delete;
  ~StringMap() {
    while (!iterators_.empty()) delete iterators_.back();
  }

  // Empties the map and sets the number of bins, which doubles whenever the map is three quarters full.
  void Initialize(uint32_t binCount) {
    DeleteAll();
    if (Verify(binCount > 0, "newSize > 0")) binCount_ = binCount;
  }

  size_t Count() const { return nodes_.size(); }
  uint32_t BinCount() const { return binCount_; }

  // Replaces the value of a matching key, which keeps its spelling and its place. Values never move.
  V& AddEntry(const string& key, V value) {
    StringMapKey wanted(key);
    uint32_t hash = wanted.hashString();  // which the stored UTF-8 form shares
    if (Node* existing = Find(wanted, hash)) return existing->value = std::move(value);
    if (bins_.empty()) bins_.resize(binCount_);
    bool shared = asciiKeys_ == ASCIIKeys::kShared && key.Encoding() == kEncodingASCII;
    string stored = shared ? key : key.GetUTF8String();
    Node& node = nodes_.emplace_back(Node{{std::move(stored), std::move(value)}, hash});
    node.self = std::prev(nodes_.end());
    AddToBin(node);
    if (nodes_.size() > uint64_t{binCount_} * 3 / 4) ResizeBinArray(2 * binCount_);
    return node.value;
  }

  // The key's value, or null.
  V* GetEntry(const StringMapKey& key) const {
    Node* node = Find(key);
    return node ? &node->value : nullptr;
  }
  bool HasEntry(const StringMapKey& key) const { return Find(key); }

  void DeleteEntry(const StringMapKey& key) {
    Node* node = Find(key);
    if (!node) return;
    Node** link = &bins_[BinOf(node->hash)];
    while (*link != node) link = &(*link)->nextInBin;
    *link = node->nextInBin;
    for (StringMapIterator<V>* iterator : iterators_) {
      if (iterator->current_ == node) iterator->StandBefore(After(node));
    }
    std::list<Node> removed;  // releasing the value may come back to the map
    removed.splice(removed.end(), nodes_, node->self);
  }

  // Live iterators are reported and put past the end.
  void DeleteAll() {
    if (bins_.empty()) return;
    Verify(iterators_.empty(), "NULL == mIterators");
    for (StringMapIterator<V>* iterator : iterators_) iterator->StandBefore(nullptr);
    bins_.clear();
    std::exchange(nodes_, {});
  }

  // Calls visit(key, value) bin by bin until it returns false, and returns whether it never did.
  template <class Visit>
  bool Iterate(Visit visit) {
    for (size_t bin = 0; bin < bins_.size(); ++bin) {
      for (Node *node = bins_[bin], *next; node; node = next) {
        next = node->nextInBin;
        if (!visit(string(node->key), node->value)) return false;
      }
    }
    return true;
  }

  // The entries in the order of insertion, for a walk that deletes none.
  auto begin() const { return nodes_.begin(); }
  auto end() const { return nodes_.end(); }

  // For a walk during which the map may change. An iterator that is left over dies with the map.
  StringMapIterator<V>* NewIterator() { return new StringMapIterator<V>(this); }

 private:
  friend class StringMapIterator<V>;

  struct Node : Entry {
    uint32_t hash;
    Node* nextInBin = nullptr;
    typename std::list<Node>::iterator self = {};
  };

  [[gnu::always_inline]] Node* Find(const StringMapKey& key) const { return Find(key, key.hashString()); }
  [[gnu::always_inline]] Node* Find(const StringMapKey& key, uint32_t hash) const {
    if (bins_.empty()) return nullptr;
    Node* node = bins_[BinOf(hash)];
    while (node && !(node->hash == hash && key.StringsMatch(node->key))) node = node->nextInBin;
    return node;
  }

  Node* After(Node* node) { return std::next(node->self) == nodes_.end() ? nullptr : &*std::next(node->self); }

  // hash % binCount_, without a division when the count is a power of two, as the usual ones and their doublings are.
  uint32_t BinOf(uint32_t hash) const {
    return (binCount_ & (binCount_ - 1)) == 0 ? hash & (binCount_ - 1) : hash % binCount_;
  }

  void AddToBin(Node& node) { node.nextInBin = std::exchange(bins_[BinOf(node.hash)], &node); }

  void ResizeBinArray(uint32_t binCount) {
    bins_.assign(binCount_ = binCount, nullptr);
    for (Node& node : nodes_) AddToBin(node);
  }

  uint32_t binCount_ = 256;
  ASCIIKeys asciiKeys_;
  std::vector<Node*> bins_;  // made by the first addition
  std::list<Node> nodes_;
  std::vector<StringMapIterator<V>*> iterators_;
};

// Walks a map in the order of insertion, and survives additions and deletions. The first Next() reaches the first
// entry.
template <class V>
class StringMapIterator {
 public:
  explicit StringMapIterator(StringMap<V>* map) : map_(map) {
    if (!Verify(map, "p")) return;
    map->iterators_.push_back(this);
    if (!map->nodes_.empty()) current_ = &map->nodes_.front();
  }
  StringMapIterator(const StringMapIterator&) = delete;
  ~StringMapIterator() {
    if (Verify(map_, "map")) std::erase(map_->iterators_, this);
  }

  // Returns whether there is an entry.
  bool Next() {
    if (std::exchange(started_, true) && current_) current_ = map_->After(current_);
    return current_;
  }

  // Empty and null when the iterator stands on no entry.
  string Key() const { return Value() ? current_->key : string(); }
  V* Value() const { return started_ && current_ ? &current_->value : nullptr; }

  // Deletes the entry; Next() then reaches the one that followed it.
  void Delete() {
    if (Value()) map_->DeleteEntry(Key());
  }

 private:
  friend class StringMap<V>;
  using Node = typename StringMap<V>::Node;

  void StandBefore(Node* node) {
    current_ = node;
    started_ = false;
  }

  StringMap<V>* map_;
  Node* current_ = nullptr;
  bool started_ = false;
};

class StringSetIterator {
 public:
  explicit StringSetIterator(StringMap<uint8_t>* map) : entries_(map) {}

  // Returns whether there is a member, and stores it when asked to.
  bool Next(string* member = nullptr) {
    bool found = entries_.Next();
    if (found && member) *member = Value();
    return found;
  }
  string Value() const { return entries_.Key(); }

 private:
  StringMapIterator<uint8_t> entries_;
};

// A set of texts that match as StringMap keys do. It must outlive its iterators.
class StringSet {
 public:
  void Add(const string& member) { members_.AddEntry(member, 1); }
  void Remove(const StringMapKey& member) { members_.DeleteEntry(member); }
  bool Contains(const StringMapKey& member) const { return members_.HasEntry(member); }
  void Clear() { members_.DeleteAll(); }
  std::unique_ptr<StringSetIterator> NewIterator() { return std::make_unique<StringSetIterator>(&members_); }

 private:
  StringMap<uint8_t> members_;
};

}  // namespace duzevu
