// Texts whose last readable byte ends a page, for tests that a word is never read beyond a text and its zeros.

#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "support/testing.h"

namespace duzevu {

// A text laid out as a compiler lays out a literal, with its four zero bytes at the end of a page that the next one,
// unreadable, follows: a word read beyond those zeros faults. The storage counts more references than a run drops.
class TextAtAPageEnd {
 public:
  TextAtAPageEnd() : page_(sysconf(_SC_PAGESIZE)) { pages_ = GuardedPages(); }
  // Pages whose text someone still holds, such as the library's memory of its last conversion, stay mapped.
  ~TextAtAPageEnd() {
    if (!Held()) munmap(pages_, 2 * page_);
  }

  // Replaces the text that stood here, or, where something still holds that one, lays the new one out on pages of its
  // own, so that a text never changes under its holder.
  string Place(std::string_view bytes, TextEncoding encoding) {
    if (bytes.empty()) return {};
    if (Held()) pages_ = GuardedPages();
    auto* storage = reinterpret_cast<stringStorage*>(pages_);
    char* end = pages_ + page_;
    // The text stands at an even address, which leaves one byte to spare after an odd length's zeros.
    auto* text = reinterpret_cast<uint8_t*>(end - 4 - bytes.size() - bytes.size() % 2);
    std::memset(text - 1, 0, end - reinterpret_cast<char*>(text) + 1);
    std::memcpy(text, bytes.data(), bytes.size());
    text[-1] = static_cast<uint8_t>(std::min<size_t>(bytes.size(), 255));
    *storage = {.count = kCount,
                .buffer = text - 1,
                .capacity = static_cast<uint32_t>(1 + bytes.size() + 4),
                .length = static_cast<uint32_t>(bytes.size()),
                .encoding = encoding};
    return string(storage);
  }

 private:
  static constexpr int32_t kCount = INT32_MAX / 2;

  char* GuardedPages() const {
    auto* pages =
        static_cast<char*>(mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    Require(pages != MAP_FAILED && mprotect(pages + page_, page_, PROT_NONE) == 0, "a guarded page");
    std::memset(pages, 0, sizeof(stringStorage));
    return pages;
  }
  // Whether a text laid out here has more references than the one it was made with.
  bool Held() const {
    int32_t count = reinterpret_cast<const stringStorage*>(pages_)->count;
    return count != 0 && count != kCount;
  }

  size_t page_;
  char* pages_;
};

}  // namespace duzevu
