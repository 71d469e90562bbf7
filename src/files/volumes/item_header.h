// Where things lie in the container file of a volume's item.

#pragma once

#include <algorithm>
#include <cstdint>

#include "base/real_to_integer.h"

namespace duzevu::item_header {

inline constexpr uint32_t kContentLength = 0;  // a Double, as are the dates
inline constexpr uint32_t kType = 8;
inline constexpr uint32_t kParent = 12;
inline constexpr uint32_t kCreationDate = 16;
inline constexpr uint32_t kModificationDate = 24;
inline constexpr uint32_t kName = 32;
inline constexpr uint32_t kNameSize = 224;  // with at least one zero byte
inline constexpr uint32_t kContent = 256;

// A folder's content.
inline constexpr uint32_t kChildCount = kContent;
inline constexpr uint32_t kChildIDs = kChildCount + 4;

// What a stored content length comes to. A damaged one, negative, too great or not a number, is none.
constexpr uint32_t ContentLengthOf(double stored) { return std::max(Trunc32(stored), 0); }

}  // namespace duzevu::item_header
