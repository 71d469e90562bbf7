// A program may give any number as a coordinate. Sums are made in 64 bits and then saturate, so that what lies far
// outside a picture stays outside.

#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/pictures/image.h"

namespace duzevu {

// Toward zero; NaN gives 0.
inline int32_t Coordinate(double value) {
  return std::isnan(value) ? 0 : static_cast<int32_t>(std::clamp<double>(value, INT32_MIN, INT32_MAX));
}

inline PixelPoint PointAt(int64_t x, int64_t y) {
  auto saturated = [](int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); };
  return {saturated(x), saturated(y)};
}

inline PixelPoint Moved(PixelPoint point, int64_t dx, int64_t dy) { return PointAt(point.x + dx, point.y + dy); }

inline int16_t ShortCoordinate(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

inline Rect RectOf(const Area& area) {
  return {ShortCoordinate(area.y), ShortCoordinate(area.x), ShortCoordinate(area.y + area.height),
          ShortCoordinate(area.x + area.width)};
}

// Cuts `from` to a picture of that size and `to` in proportion. False when nothing is left to draw.
bool ClipToPicture(Area& from, Area& to, int32_t width, int32_t height);

}  // namespace duzevu
