#pragma once

#include <cstdint>

namespace duzevu {

struct Rect {
  int16_t top, left, bottom, right;

  constexpr int32_t Width() const { return right - left; }
  constexpr int32_t Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

// Whether `a` lies inside `b`; their edges may touch.
constexpr bool InRect(const Rect& a, const Rect& b) {
  return a.top >= b.top && a.left >= b.left && a.bottom <= b.bottom && a.right <= b.right;
}

// Whether `a` is both narrower and lower than `b`.
constexpr bool SmallerRect(const Rect& a, const Rect& b) { return a.Width() < b.Width() && a.Height() < b.Height(); }

}  // namespace duzevu
