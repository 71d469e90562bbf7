// Points and rectangles in the 16-bit coordinates that panes, images and input events share.

#pragma once

#include <algorithm>
#include <cstdint>

namespace duzevu {

struct Point {
  int16_t v, h;

  bool operator==(const Point&) const = default;
};

struct Rect {
  int16_t top, left, bottom, right;

  constexpr int32_t Width() const { return right - left; }
  constexpr int32_t Height() const { return bottom - top; }
  constexpr bool IsEmpty() const { return left >= right || top >= bottom; }
  // The right and the bottom edge lie outside.
  constexpr bool Contains(int64_t x, int64_t y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const Rect&) const = default;
};

// The coordinates wrap, so that an offset can always be undone.
constexpr Rect WrappedRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
          static_cast<int16_t>(right)};
}

constexpr Rect OffsetRect(const Rect& rect, int64_t dx, int64_t dy) {
  return WrappedRect(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
}

// Some empty rectangle when they do not meet.
constexpr Rect Intersection(const Rect& a, const Rect& b) {
  return {std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom), std::min(a.right, b.right)};
}

// Whether `a` lies inside `b`; their edges may touch.
constexpr bool InRect(const Rect& a, const Rect& b) {
  return a.top >= b.top && a.left >= b.left && a.bottom <= b.bottom && a.right <= b.right;
}

// Whether `a` is both narrower and lower than `b`.
constexpr bool SmallerRect(const Rect& a, const Rect& b) { return a.Width() < b.Width() && a.Height() < b.Height(); }

}  // namespace duzevu
