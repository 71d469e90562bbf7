// The surface that draws into an image with libgd.

#pragma once

#include "graphics/drawable_pane.h"
#include "graphics/surfaces/graphics.h"

namespace duzevu {

// The surface that draws into the image of a DrawablePane, which it keeps alive. The clip belongs to the image.
class GraphicsGD final : public Graphics {
 public:
  explicit GraphicsGD(DrawablePane* drawable);

  Image* DestinationImage() override { return &image_; }
  bool SupportsAlpha() const override { return true; }

  void ClipRect(const Rect& rect) override { image_.SetClip(rect); }
  std::optional<Rect> GetNativeClippingRegion() const override { return image_.Clip(); }
  void SetNativeClippingRegion(std::optional<Rect> rect) override;

  void FrameRect(const Rect& rect) override;
  void FillRect(const Rect& rect) override;
  void EraseRect(const Rect& rect) override;
  void FrameRoundRect(const Rect& rect, int32_t ovalWidth, int32_t ovalHeight) override;
  void FillRoundRect(const Rect& rect, int32_t ovalWidth, int32_t ovalHeight) override;
  void FrameOval(const Rect& rect) override;
  void FillOval(const Rect& rect) override;
  void DrawPolygon(std::span<const PixelPoint> points, bool fill) override;
  RGBColor getPixel(PixelPoint point) override;
  void setPixel(PixelPoint point, RGBColor colour) override;

  void DrawString(const string& text, PixelPoint baseline) override;
  double StringWidth(const string& text) override { return Measure(text).width; }
  int32_t FontAscent() override { return Measure("Z").height; }
  int32_t FontDescent() override { return FontHeight() - FontAscent(); }
  int32_t FontHeight() override { return Measure("Zy").height; }
  int32_t GetWrapHeight(const string& text, int32_t) override { return Measure(text).height; }

  // The file for the font name and the text face; failing that the name, for libgd to look for.
  string GetFontConfig() const;

 private:
  void DrawLine(PixelPoint from, PixelPoint to) override;

  Pixel WithAlphaFactor(RGBColor colour) const;
  Ink CurrentInk() const { return {WithAlphaFactor(State().foreColor), State().antiAlias}; }
  TextExtent Measure(const string& text) const;

  Counted<DrawablePane> drawable_;
  Image& image_;
};

}  // namespace duzevu
