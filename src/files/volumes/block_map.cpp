#include "files/volumes/block_map.h"

#include <algorithm>
#include <utility>

#include "base/byte_order.h"

namespace duzevu {
namespace {

constexpr uint32_t kMapTag = FourCharCode("BMap");
constexpr size_t kMapHeaderSize = 8, kEntrySize = 12;

}  // namespace

void BlockMap::AddEntry(uint32_t fileID, uint32_t blockStart, uint32_t sequence) {
  entries_.push_back({blockStart, fileID, sequence});
  Index(entries_.size() - 1);
  ++changes_;
}

void BlockMap::ChangeEntryByBlockStart(uint32_t blockStart, uint32_t newFileID, uint32_t newSequence) {
  auto found = byStart_.find(blockStart);
  if (found == byStart_.end()) return;
  BlockMapEntry& entry = entries_[found->second];
  chainHeads_.erase({entry.fileID, found->second});
  entry.fileID = newFileID;
  if (newSequence != kKeepSequence) entry.sequence = newSequence;
  Index(found->second);
  ++changes_;
}

void BlockMap::ChangeEntryByID(uint32_t fileID, uint32_t newBlockStart, uint32_t newSequence) {
  auto entry = std::ranges::find(entries_, fileID, &BlockMapEntry::fileID);
  if (entry != entries_.end()) *entry = {newBlockStart, fileID, newSequence};
  Reindex();
}

void BlockMap::RemoveEntryByID(uint32_t fileID) {
  auto entry = std::ranges::find(entries_, fileID, &BlockMapEntry::fileID);
  if (entry != entries_.end()) entries_.erase(entry);
  Reindex();
}

void BlockMap::RemoveEntryByBlockStart(uint32_t blockStart) {
  auto found = byStart_.find(blockStart);
  if (found != byStart_.end()) entries_.erase(entries_.begin() + found->second);
  Reindex();
}

std::optional<size_t> BlockMap::FindBlockStartByID(uint32_t fileID, size_t startIndex, uint32_t sequence) const {
  if (sequence == 0) {
    auto head = chainHeads_.lower_bound({fileID, startIndex});
    return head != chainHeads_.end() && head->first == fileID ? std::optional(head->second) : std::nullopt;
  }
  for (size_t index = startIndex; index < entries_.size(); ++index) {
    if (entries_[index].fileID == fileID && entries_[index].sequence == sequence) return index;
  }
  return std::nullopt;
}

std::optional<uint32_t> BlockMap::FindIDByBlockStart(uint32_t blockStart) const {
  auto found = byStart_.find(blockStart);
  return found == byStart_.end() ? std::nullopt : std::optional(entries_[found->second].fileID);
}

std::string BlockMap::WriteBlockMapToBuffer() const {
  std::string buffer(kMapHeaderSize + kEntrySize * entries_.size(), '\0');
  char* out = buffer.data();
  auto put = [&](uint32_t word) { StoreBigEndian<uint32_t>(std::exchange(out, out + sizeof word), word); };
  put(kMapTag);
  put(entries_.size());
  for (const BlockMapEntry& entry : entries_) {
    for (uint32_t word : {entry.blockStart, entry.fileID, entry.sequence}) put(word);
  }
  return buffer;
}

bool BlockMap::ConstructBlockMapFromBuffer(std::string_view buffer) {
  auto word = [&](size_t offset) { return LoadBigEndian<uint32_t>(&buffer[offset]); };
  if (buffer.size() < kMapHeaderSize || word(0) != kMapTag) return false;
  size_t end = kMapHeaderSize + kEntrySize * word(4);
  if (end > buffer.size()) return false;
  for (size_t at = kMapHeaderSize; at < end; at += kEntrySize) AddEntry(word(at + 4), word(at), word(at + 8));
  changes_ = 0;
  return true;
}

void BlockMap::Index(size_t index) {
  byStart_.try_emplace(entries_[index].blockStart, index);
  if (entries_[index].sequence == 0) chainHeads_.emplace(entries_[index].fileID, index);
}

// For the changes that move entries, which a volume never makes.
void BlockMap::Reindex() {
  byStart_.clear();
  chainHeads_.clear();
  for (size_t index = 0; index < entries_.size(); ++index) Index(index);
  ++changes_;
}

}  // namespace duzevu
