// The byte queue behind a socket's reads and writes. Sockets move megabytes through it, so it copies as little as it
// can and never moves bytes it has stored.

#pragma once

#include <algorithm>
#include <cstddef>
#include <list>
#include <memory>
#include <span>
#include <string_view>

#include "text/string.h"

namespace duzevu {

// A first-in, first-out queue of bytes in large nodes. Stored bytes never move, and emptied nodes are used again. A
// node is allocated when first needed and is not zeroed, so it takes only as much real memory as has passed through it.
class MemoryBuffer {
 public:
  static constexpr size_t kNodeSize = 1 << 20;
  // Texts as long as this are queued as they are; shorter ones are copied, so that those written one after another
  // leave together.
  static constexpr size_t kShortestSharedText = 64 * 1024;

  size_t Count() const { return count_; }
  // As a program sees it: at most the greatest Integer.
  int32_t CountAsInteger() const { return std::min<size_t>(count_, INT32_MAX); }

  void AppendData(std::string_view bytes);
  // The same, but an empty queue shares a long text instead of copying it.
  void AppendText(const string& text);
  // For appending without a copy: write to the start of the room, which is never empty, then commit so many bytes.
  std::span<char> Room();
  void Commit(size_t count);

  // The oldest bytes, as far as they lie together, and at most a node's worth.
  std::string_view GetDataPointer() const;
  // Copies the oldest bytes, and returns how many there were room for.
  size_t CopyData(std::span<char> destination, bool remove);
  // The same as untagged text of at most `count` bytes. A queued text that is taken whole is handed over, uncopied.
  string CopyText(int64_t count, bool remove);
  // Takes away the oldest bytes, or all when there are fewer.
  void DeleteBytes(size_t howMany);
  void Clear() { DeleteBytes(count_); }

 private:
  struct Node {
    std::string_view Bytes() const { return {data.get() + start, end - start}; }

    std::unique_ptr<char[]> data = std::make_unique_for_overwrite<char[]>(kNodeSize);
    size_t start = 0;
    size_t end = 0;
  };

  std::string_view SharedBytes() const { return shared_.Bytes().substr(sharedStart_); }

  size_t count_ = 0;  // first, for a socket's look at its queue in every pass of the loop
  string shared_;     // comes before the chain
  size_t sharedStart_ = 0;
  std::list<Node> chain_;
  std::list<Node> spares_;
};

}  // namespace duzevu
