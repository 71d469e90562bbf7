// Raw memory, zero-terminated texts and length-prefixed texts, under the library's own names.

#pragma once

#include <strings.h>

#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/byte_compare.h"

namespace duzevu {

// The areas may overlap.
inline void umemcpy(void* to, const void* from, size_t count) { std::memmove(to, from, count); }
inline void umemset(void* to, uint8_t byte, size_t count) { std::memset(to, byte, count); }
inline void umemzero(void* to, size_t count) { umemset(to, 0, count); }

// A search, for all its name: the offset of the pattern in the buffer, or -1 when it is absent or empty.
inline int64_t umemcmp(std::string_view buffer, std::string_view pattern) {
  return pattern.empty() ? -1 : static_cast<int64_t>(buffer.find(pattern));
}

inline size_t ustrlen(const char* text) { return std::strlen(text); }
// The caller provides the room.
inline char* ustrcpy(char* to, const char* from) { return std::strcpy(to, from); }
inline void ustrcat(char* to, const char* from) { std::strcat(to, from); }
inline void pstrcpy(uint8_t* to, const uint8_t* from) { umemcpy(to, from, 1 + from[0]); }

inline int ustrcmp(const char* a, const char* b) { return std::strcmp(a, b); }
// Null comes before every text.
inline int ustrcmpi(const char* a, const char* b) {
  return a && b ? strcasecmp(a, b) : (a != nullptr) - (b != nullptr);
}

// In the order of CompareBytes.
inline int ustrcmp(std::string_view a, std::string_view b) { return CompareBytes(a, b, false); }
inline int ustrcmpi(std::string_view a, std::string_view b) { return CompareBytes(a, b, true); }

}  // namespace duzevu
