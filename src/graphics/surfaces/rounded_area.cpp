#include "graphics/surfaces/rounded_area.h"

#include <algorithm>
#include <cmath>

namespace duzevu {
namespace {

void FillSpan(Graphics& surface, int64_t y, int64_t left, int64_t right) {
  if (left <= right) surface.FillRect(RectOf({left, y, right - left, 0}));
}

}  // namespace

RoundedArea::RoundedArea(const Area& area, int64_t cornerWidth, int64_t cornerHeight)
    : left_(std::min(area.x, area.x + area.width)),
      top_(std::min(area.y, area.y + area.height)),
      right_(std::max(area.x, area.x + area.width)),
      bottom_(std::max(area.y, area.y + area.height)),
      radiusX_(std::clamp<int64_t>(cornerWidth, 0, right_ - left_) / 2.0),
      radiusY_(std::clamp<int64_t>(cornerHeight, 0, bottom_ - top_) / 2.0) {}

bool RoundedArea::FitsRect() const {
  return std::ranges::all_of(std::initializer_list<int64_t>{left_, top_, right_, bottom_},
                             [](int64_t coordinate) { return coordinate == ShortCoordinate(coordinate); });
}

void RoundedArea::Draw(Graphics& surface, bool fill) const {
  Rect clip = surface.GetNativeClippingRegion().value_or(Rect{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX});
  for (int64_t y = std::max<int64_t>(top_, clip.top), last = std::min<int64_t>(bottom_, clip.bottom); y <= last; ++y) {
    Span row = SpanAt(y);
    if (fill) {
      FillSpan(surface, y, row.left, row.right);
      continue;
    }
    // The pixels of the row with a neighbour outside: all of it, or its two ends.
    Span above = SpanAt(y - 1), below = SpanAt(y + 1);
    Span inner = {std::max({above.left, below.left, row.left + 1}),
                  std::min({above.right, below.right, row.right - 1})};
    if (inner.left > inner.right) {
      FillSpan(surface, y, row.left, row.right);
    } else {
      FillSpan(surface, y, row.left, inner.left - 1);
      FillSpan(surface, y, inner.right + 1, row.right);
    }
  }
}

// A corner's edge is a quarter of an ellipse with those radii.
RoundedArea::Span RoundedArea::SpanAt(int64_t y) const {
  if (y < top_ || y > bottom_) return {1, 0};
  // How far the row lies beyond the centres of the corners at its ends, as a share of their height.
  double fromEdge = static_cast<double>(std::min(y - top_, bottom_ - y));
  double share = fromEdge < radiusY_ ? (radiusY_ - fromEdge) / radiusY_ : 0;
  double inset = radiusX_ * (1 - std::sqrt(1 - share * share));
  return {static_cast<int64_t>(std::ceil(left_ + inset)), static_cast<int64_t>(std::floor(right_ - inset))};
}

}  // namespace duzevu
