// The surface that Graphics.Clip returns, which draws through its parent inside a rectangle.

#pragma once

#include "graphics/surfaces/graphics.h"

namespace duzevu {

// A surface with a state of its own that draws through another one, inside a rectangle and inside the other's clip.
// Each operation leaves the target's state and clip as it found them.
class ClippedGraphics final : public Graphics {
 public:
  // The area is relative to the target's offset. Font, colour and pen start as the target's.
  ClippedGraphics(Graphics& target, const Area& area);

  PixelPoint Offset() const override { return Moved(target_->Offset(), area_.x, area_.y); }
  Image* DestinationImage() override { return target_->DestinationImage(); }
  int32_t GetHandle(int32_t type) override { return target_->GetHandle(type); }

  void ClipRect(const Rect& rect) override { target_->ClipRect(rect); }
  std::optional<Rect> GetNativeClippingRegion() const override { return target_->GetNativeClippingRegion(); }
  void SetNativeClippingRegion(std::optional<Rect> rect) override { target_->SetNativeClippingRegion(rect); }

  void FrameRect(const Rect& rect) override { Target()->FrameRect(rect); }
  void FillRect(const Rect& rect) override { Target()->FillRect(rect); }
  void EraseRect(const Rect& rect) override { Target()->EraseRect(rect); }
  void FrameRoundRect(const Rect& rect, int32_t ovalWidth, int32_t ovalHeight) override;
  void FillRoundRect(const Rect& rect, int32_t ovalWidth, int32_t ovalHeight) override;
  void FrameOval(const Rect& rect) override { Target()->FrameOval(rect); }
  void FillOval(const Rect& rect) override { Target()->FillOval(rect); }
  void DrawPolygon(std::span<const PixelPoint> points, bool fill) override;
  RGBColor getPixel(PixelPoint point) override { return target_->getPixel(point); }
  void setPixel(PixelPoint point, RGBColor colour) override { Target()->setPixel(point, colour); }
  void StretchFromOffscreen(Drawable& drawable, const Area& from, const Area& to) override;

  void DrawString(const string& text, PixelPoint baseline) override { Target()->DrawString(text, baseline); }
  double StringWidth(const string& text) override { return Target()->StringWidth(text); }
  int32_t FontAscent() override { return Target()->FontAscent(); }
  int32_t FontDescent() override { return Target()->FontDescent(); }
  int32_t FontHeight() override { return Target()->FontHeight(); }
  int32_t GetWrapHeight(const string& text, int32_t width) override { return Target()->GetWrapHeight(text, width); }

 private:
  // While it lives, the target has this surface's state and clip.
  class Operation {
   public:
    explicit Operation(const ClippedGraphics& clipped);
    Graphics* operator->() const { return &target_; }

   private:
    Graphics& target_;
    GraphicsClipSaver clip_;
    GraphicsStateSaver state_;
  };

  Operation Target() const { return Operation(*this); }
  void DrawLine(PixelPoint from, PixelPoint to) override;

  Counted<Graphics> target_;
  Area area_;
};

}  // namespace duzevu
