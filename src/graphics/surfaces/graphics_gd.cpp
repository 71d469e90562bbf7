/*
 * Draws shapes, pixels and text into the libgd image of a drawable, with the colours, face and
 * size held in the surface's state. The ink is worked out afresh whenever it is needed, so a
 * change of state shows in the next call. Rounded rectangles are put together from straight parts
 * and four corner ovals, and text is measured with the same font choice as it is drawn with.
 */
#include "graphics/surfaces/graphics_gd.h"

#include <algorithm>

#include "graphics/fonts.h"

namespace duzevu {
namespace {

constexpr int kQuarterTurn = 90, kFullTurn = 360;

PixelPoint CentreOf(const Rect& rect) { return {rect.left + rect.Width() / 2, rect.top + rect.Height() / 2}; }

// The ovals at the corners of a rounded rectangle whose sides are in order. None is wider or higher than the rectangle
// or of a negative size, so that no corner reaches outside it.
struct Corners {
  // The sides must be in order, as std::clamp needs a lower bound no greater than the upper one.
  // Each centre lies half an oval in from its sides: with left 10, right 110 and an oval 20 wide,
  // the centres are at 20 and 100.
  Corners(const Rect& rect, int32_t ovalWidth, int32_t ovalHeight)
      : width(ShortCoordinate(std::clamp(ovalWidth, 0, rect.Width()))),
        height(ShortCoordinate(std::clamp(ovalHeight, 0, rect.Height()))),
        left(ShortCoordinate(rect.left + width / 2)),
        top(ShortCoordinate(rect.top + height / 2)),
        right(ShortCoordinate(rect.right - width / 2)),
        bottom(ShortCoordinate(rect.bottom - height / 2)) {}

  // Clockwise, from the one whose arc starts at three o'clock.
  std::array<PixelPoint, 4> Centres() const { return {{{right, bottom}, {left, bottom}, {left, top}, {right, top}}}; }

  // Declared before the centres, since members are initialised in that order and the centres are
  // worked out from these.
  int16_t width, height;
  int16_t left, top, right, bottom;  // of the centres
};

}  // namespace

// The drawable and its image must exist. Sharing the drawable keeps alive the image that the
// reference names.
GraphicsGD::GraphicsGD(DrawablePane* drawable)
    : Graphics(drawable), drawable_(ShareDrawable(drawable)), image_(*drawable->GetImage()) {}

Pixel GraphicsGD::WithAlphaFactor(RGBColor colour) const {
  float factor = State().alphaFactor;
  float opacity = factor > 0 ? std::min(factor, 1.0f) : 0;  // NaN too is invisible
  // In libgd an alpha of 0 is opaque, so the opacity is turned round: a factor of 0.25 gives three
  // quarters of kTransparentAlpha, rounded down.
  return WithAlpha(colour.Packed(), static_cast<uint32_t>((1 - opacity) * kTransparentAlpha));
}

void GraphicsGD::SetNativeClippingRegion(std::optional<Rect> rect) {
  ClipRect(rect.value_or(RectOf({0, 0, image_.Width(), image_.Height()})));
}

void GraphicsGD::FrameRect(const Rect& rect) { image_.FrameRect(rect, CurrentInk().colour); }

void GraphicsGD::FillRect(const Rect& rect) { image_.FillRect(rect, CurrentInk().colour); }

void GraphicsGD::EraseRect(const Rect& rect) { image_.FillRect(rect, kWhitePixel); }

void GraphicsGD::FrameRoundRect(const Rect& given, int32_t ovalWidth, int32_t ovalHeight) {
  Rect rect = given;
  NormaliseRect(rect);
  Corners corners(rect, ovalWidth, ovalHeight);
  for (int32_t y : {rect.top, rect.bottom}) DrawLine({corners.left, y}, {corners.right, y});
  for (int32_t x : {rect.left, rect.right}) DrawLine({x, corners.top}, {x, corners.bottom});
  int degrees = 0;
  for (PixelPoint centre : corners.Centres()) {
    // Each arc starts where the last one ended, so the order of Centres() must match the angles: 0
    // to 90 degrees at the bottom right, then 90 to 180 at the bottom left.
    image_.DrawArc(centre, corners.width, corners.height, degrees, degrees + kQuarterTurn, CurrentInk());
    degrees += kQuarterTurn;
  }
}

void GraphicsGD::FillRoundRect(const Rect& given, int32_t ovalWidth, int32_t ovalHeight) {
  Rect rect = given;
  NormaliseRect(rect);
  Corners corners(rect, ovalWidth, ovalHeight);
  FillRect({corners.top, rect.left, corners.bottom, rect.right});
  FillRect({rect.top, corners.left, rect.bottom, corners.right});
  for (PixelPoint centre : corners.Centres()) image_.FillEllipse(centre, corners.width, corners.height, CurrentInk());
}

void GraphicsGD::FrameOval(const Rect& rect) {
  image_.DrawArc(CentreOf(rect), rect.Width(), rect.Height(), 0, kFullTurn, CurrentInk());
}

void GraphicsGD::FillOval(const Rect& rect) {
  image_.FillEllipse(CentreOf(rect), rect.Width(), rect.Height(), CurrentInk());
}

void GraphicsGD::DrawLine(PixelPoint from, PixelPoint to) { image_.DrawLine(from, to, CurrentInk()); }

void GraphicsGD::DrawPolygon(std::span<const PixelPoint> points, bool fill) {
  image_.DrawPolygon(points, fill, CurrentInk());
}

RGBColor GraphicsGD::getPixel(PixelPoint point) { return RGBColor::From(image_.GetPixel(point.x, point.y)); }

void GraphicsGD::setPixel(PixelPoint point, RGBColor colour) {
  image_.SetPixel(point.x, point.y, WithAlphaFactor(colour));
}

string GraphicsGD::GetFontConfig() const {
  return ChooseFontFile(State().fontName, State().textFace & kFaceBold, State().textFace & kFaceItalic);
}

void GraphicsGD::DrawString(const string& text, PixelPoint baseline) {
  // The temporary strings live until the end of this statement, so what they lend is good for the
  // call only.
  image_.DrawText(text.GetUTF8String().Bytes(), baseline, {GetFontConfig().CString(), State().textSize},
                  CurrentInk().colour);
}

TextExtent GraphicsGD::Measure(const string& text) const {
  return MeasureText(text.GetUTF8String().Bytes(), {GetFontConfig().CString(), State().textSize});
}

}  // namespace duzevu
