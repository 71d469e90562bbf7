/*
 * A byte queue held as a chain of fixed-size nodes, with at most one shared string in front of
 * them. Appending fills the last node through Room and Commit; deleting moves the start forward
 * and puts emptied nodes among the spares for Room to use again. count_ covers both the string and
 * the chain.
 */
#include "net/memory_buffer.h"

#include <algorithm>
#include <utility>

namespace duzevu {

void MemoryBuffer::AppendData(std::string_view bytes) {
  while (!bytes.empty()) {
    std::span<char> room = Room();
    size_t count = bytes.copy(room.data(), room.size());
    Commit(count);
    bytes.remove_prefix(count);
  }
}

void MemoryBuffer::AppendText(const string& text) {
  // The shared string is read before the chain, so it can only be taken into an empty buffer.
  if (count_ > 0 || text.Bytes().size() < kShortestSharedText) return AppendData(text.Bytes());
  shared_ = text;
  count_ = text.Length();
}

std::span<char> MemoryBuffer::Room() {
  if (chain_.empty() || chain_.back().end == kNodeSize) {
    if (spares_.empty()) spares_.emplace_front();
    chain_.splice(chain_.end(), spares_, spares_.begin());
  }
  Node& tail = chain_.back();
  return {tail.data.get() + tail.end, kNodeSize - tail.end};
}

// Must follow a Room call and not exceed the span it gave.
void MemoryBuffer::Commit(size_t count) {
  chain_.back().end += count;
  count_ += count;
}

// Gives only the first contiguous piece, which may be shorter than the whole content.
std::string_view MemoryBuffer::GetDataPointer() const {
  if (!shared_.IsEmpty()) return SharedBytes().substr(0, kNodeSize);
  return chain_.empty() ? std::string_view() : chain_.front().Bytes();
}

size_t MemoryBuffer::CopyData(std::span<char> destination, bool remove) {
  size_t copied = SharedBytes().copy(destination.data(), destination.size());
  for (auto node = chain_.begin(); node != chain_.end() && copied < destination.size(); ++node) {
    copied += node->Bytes().copy(destination.data() + copied, destination.size() - copied);
  }
  if (remove) DeleteBytes(copied);
  return copied;
}

string MemoryBuffer::CopyText(int64_t count, bool remove) {
  size_t length = std::clamp<int64_t>(count, 0, std::min<int64_t>(count_, string::kMaxLength));
  // The whole untouched string is handed back without copying its bytes.
  if (remove && sharedStart_ == 0 && length == count_ && length == static_cast<size_t>(shared_.Length())) {
    count_ = 0;
    return std::exchange(shared_, {}).Tagged(kEncodingUnknown);
  }
  string text = string::AllocateBuffer(length);
  CopyData({text.MutableBytes(), length}, remove);
  return text;
}

void MemoryBuffer::DeleteBytes(size_t howMany) {
  howMany = std::min(howMany, count_);
  count_ -= howMany;
  if (howMany < SharedBytes().size()) {
    sharedStart_ += howMany;
    return;
  }
  howMany -= SharedBytes().size();
  shared_ = {};
  sharedStart_ = 0;
  // With 10 bytes in the first node, deleting 15 empties it and takes 5 from the next.
  while (howMany > 0) {
    Node& head = chain_.front();
    size_t taken = std::min(howMany, head.end - head.start);
    howMany -= taken;
    head.start += taken;
    if (head.start < head.end) return;
    // Room writes from `end`, so a spare must start again at 0.
    head.start = head.end = 0;
    spares_.splice(spares_.begin(), chain_, chain_.begin());
  }
}

}  // namespace duzevu
