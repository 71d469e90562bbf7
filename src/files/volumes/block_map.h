// A volume's index of its blocks. The order of the entries shows in the volume file, so it is that of insertion.

#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace duzevu {

struct BlockMapEntry {
  bool operator==(const BlockMapEntry&) const = default;

  uint32_t blockStart;
  uint32_t fileID;    // 0 for a free block
  uint32_t sequence;  // 0 for a file's first block and for a free one
};

// Wherever several entries match, the first one counts.
class BlockMap {
 public:
  static constexpr uint32_t kKeepSequence = UINT32_MAX;

  std::span<const BlockMapEntry> Entries() const { return entries_; }
  // Grows with every change since the map was loaded.
  uint32_t ChangeCounter() const { return changes_; }

  void AddEntry(uint32_t fileID, uint32_t blockStart, uint32_t sequence);
  void ChangeEntryByBlockStart(uint32_t blockStart, uint32_t newFileID, uint32_t newSequence);
  void ChangeEntryByID(uint32_t fileID, uint32_t newBlockStart, uint32_t newSequence);
  void RemoveEntryByID(uint32_t fileID);
  void RemoveEntryByBlockStart(uint32_t blockStart);

  // The index of the first matching entry from `startIndex` on. Sequence 0 finds first and free blocks without a
  // search.
  std::optional<size_t> FindBlockStartByID(uint32_t fileID, size_t startIndex = 0, uint32_t sequence = 0) const;
  std::optional<uint32_t> FindIDByBlockStart(uint32_t blockStart) const;
  bool CheckIntegrity() const { return true; }

  std::string WriteBlockMapToBuffer() const;
  // Appends the entries of a stored map. One that is malformed or cut short is refused and changes nothing.
  bool ConstructBlockMapFromBuffer(std::string_view buffer);

 private:
  void Index(size_t index);
  void Reindex();

  std::vector<BlockMapEntry> entries_;
  uint32_t changes_ = 0;
  std::unordered_map<uint32_t, size_t> byStart_;
  std::set<std::pair<uint32_t, size_t>> chainHeads_;  // the file ID and index of each entry with sequence 0
};

}  // namespace duzevu
