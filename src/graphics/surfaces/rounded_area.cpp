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
    : RoundedArea(area.x, area.y, area.x + area.width, area.y + area.height, cornerWidth, cornerHeight) {}

RoundedArea::RoundedArea(double left, double top, double right, double bottom, double cornerWidth, double cornerHeight)
    : left_(std::min(left, right)),
      top_(std::min(top, bottom)),
      right_(std::max(left, right)),
      bottom_(std::max(top, bottom)),
      radiusX_(std::clamp(std::fmax(cornerWidth, 0), 0.0, right_ - left_) / 2),
      radiusY_(std::clamp(std::fmax(cornerHeight, 0), 0.0, bottom_ - top_) / 2) {}

bool RoundedArea::FitsRect() const {
  return std::ranges::all_of(std::initializer_list<double>{left_, top_, right_, bottom_},
                             [](double coordinate) { return coordinate >= INT16_MIN && coordinate <= INT16_MAX; });
}

RoundedArea RoundedArea::Grown(double by) const {
  RoundedArea grown = *this;
  grown.left_ -= by;
  grown.top_ -= by;
  grown.right_ += by;
  grown.bottom_ += by;
  // An area shrunk past its middle covers nothing, as its top lies below its bottom.
  grown.radiusX_ = std::max(std::min(radiusX_ + by, (grown.right_ - grown.left_) / 2), 0.0);
  grown.radiusY_ = std::max(std::min(radiusY_ + by, (grown.bottom_ - grown.top_) / 2), 0.0);
  return grown;
}

void RoundedArea::DrawRows(Graphics& surface, Hole hole, const RoundedArea* other) const {
  Rect clip = surface.GetNativeClippingRegion().value_or(Rect{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX});
  auto spanAt = [&](const RoundedArea& area, int64_t y) { return area.SpanAt(y, clip.left, clip.right); };
  double first = std::max<double>(std::ceil(top_), clip.top), last = std::min<double>(std::floor(bottom_), clip.bottom);
  if (!(first <= last)) return;
  for (auto y = static_cast<int64_t>(first); y <= last; ++y) {
    Span row = spanAt(*this, y), inner = {INT64_MAX, INT64_MIN};
    if (row.left > row.right) continue;
    if (hole == Hole::kOther) inner = spanAt(*other, y);
    if (hole == Hole::kInside) {
      // The pixels of the row with a neighbour outside: all of it, or its two ends.
      Span above = spanAt(*this, y - 1), below = spanAt(*this, y + 1);
      inner = {std::max({above.left, below.left, row.left + 1}), std::min({above.right, below.right, row.right - 1})};
    }
    if (inner.left > inner.right) {
      FillSpan(surface, y, row.left, row.right);
    } else {
      FillSpan(surface, y, row.left, inner.left - 1);
      FillSpan(surface, y, inner.right + 1, row.right);
    }
  }
}

// A corner's edge is a quarter of an ellipse with those radii.
RoundedArea::Span RoundedArea::SpanAt(int64_t y, int64_t first, int64_t last) const {
  if (y < top_ || y > bottom_) return {INT64_MAX, INT64_MIN};
  // How far the row lies beyond the centres of the corners at its ends, as a share of their height.
  double fromEdge = std::min(y - top_, bottom_ - y);
  double share = fromEdge < radiusY_ ? (radiusY_ - fromEdge) / radiusY_ : 0;
  double inset = radiusX_ * (1 - std::sqrt(1 - share * share));
  auto column = [&](double x) { return static_cast<int64_t>(std::clamp<double>(x, first - 1, last + 1)); };
  return {column(std::ceil(left_ + inset)), column(std::floor(right_ - inset))};
}

}  // namespace duzevu
