/*
 * Forwards drawing to the target through a temporary Operation, which lends it this surface's
 * state and clip, and whose savers put the target's own back when the statement ends.
 */
#include "graphics/surfaces/clipped_graphics.h"

#include <vector>

namespace duzevu {

ClippedGraphics::ClippedGraphics(Graphics& target, const Area& area)
    : Graphics(target.GetPane()), target_(target.Retain()), area_(area) {
  SetState(target.State());
  SetAlphaFactor(1);
  SetAntiAlias(true);
  SetOrigin({});
}

ClippedGraphics::Operation::Operation(const ClippedGraphics& clipped)
    : target_(*clipped.target_), clip_(target_), state_(target_) {
  auto [x, y] = clipped.Offset();
  Rect own = RectOf({x, y, clipped.area_.width, clipped.area_.height});
  // Where the target has no clip, `own` is intersected with itself and so stays whole.
  target_.ClipRect(Intersection(own, target_.GetNativeClippingRegion().value_or(own)));
  target_.SetState(clipped.State());
}

void ClippedGraphics::FrameRoundRect(const Rect& rect, int32_t ovalWidth, int32_t ovalHeight) {
  Target()->FrameRoundRect(rect, ovalWidth, ovalHeight);
}

void ClippedGraphics::FillRoundRect(const Rect& rect, int32_t ovalWidth, int32_t ovalHeight) {
  Target()->FillRoundRect(rect, ovalWidth, ovalHeight);
}

void ClippedGraphics::DrawLine(PixelPoint from, PixelPoint to) {
  // The pen is not in GraphicsState, so the state that Target() lends would not carry it over.
  target_->MoveTo(from);
  Target()->LineTo(to);
}

void ClippedGraphics::DrawPolygon(std::span<const PixelPoint> points, bool fill) {
  std::vector<PixelPoint> moved(points.begin(), points.end());
  // Callers leave the offset out of a polygon's points, so this area's share is added here.
  for (PixelPoint& point : moved) point = Moved(point, area_.x, area_.y);
  Target()->DrawPolygon(moved, fill);
}

void ClippedGraphics::StretchFromOffscreen(Drawable& drawable, const Area& from, const Area& to) {
  Target()->StretchFromOffscreen(drawable, from, to);
}

}  // namespace duzevu
