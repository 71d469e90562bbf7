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
  TextAtAPageEnd() : page_(sysconf(_SC_PAGESIZE)) {
    pages_ = static_cast<char*>(mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    Require(pages_ != MAP_FAILED && mprotect(pages_ + page_, page_, PROT_NONE) == 0, "a guarded page");
  }
  ~TextAtAPageEnd() { munmap(pages_, 2 * page_); }

  // Replaces the text that stood here; nothing may hold that one any more.
  string Place(std::string_view bytes, TextEncoding encoding) {
    if (bytes.empty()) return {};
    auto* storage = reinterpret_cast<stringStorage*>(pages_);
    char* end = pages_ + page_;
    // The text stands at an even address, which leaves one byte to spare after an odd length's zeros.
    auto* text = reinterpret_cast<uint8_t*>(end - 4 - bytes.size() - bytes.size() % 2);
    std::memset(text - 1, 0, end - reinterpret_cast<char*>(text) + 1);
    std::memcpy(text, bytes.data(), bytes.size());
    text[-1] = static_cast<uint8_t>(std::min<size_t>(bytes.size(), 255));
    *storage = {.count = INT32_MAX / 2,
                .buffer = text - 1,
                .capacity = static_cast<uint32_t>(1 + bytes.size() + 4),
                .length = static_cast<uint32_t>(bytes.size()),
                .encoding = encoding};
    return string(storage);
  }

 private:
  size_t page_;
  char* pages_;
};

}  // namespace duzevu
