// True-colour images in memory, and drawing into them.

#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/pictures/geometry.h"

struct gdImageStruct;

namespace duzevu {

// 0xAARRGGBB, where alpha runs from 0 (opaque) to 127 (transparent).
using Pixel = uint32_t;

inline constexpr Pixel kWhitePixel = 0xFFFFFF;
inline constexpr Pixel kPixelColourBits = 0xFFFFFF;
inline constexpr uint32_t kTransparentAlpha = 127;

constexpr uint32_t AlphaOf(Pixel pixel) { return pixel >> 24 & kTransparentAlpha; }
constexpr uint32_t RedOf(Pixel pixel) { return pixel >> 16 & 0xFF; }
constexpr Pixel WithAlpha(Pixel pixel, uint32_t alpha) { return (pixel & kPixelColourBits) | alpha << 24; }

struct PixelPoint {
  int32_t x, y;
};

// A rectangle that may lie far outside any image. The sides must fit 32 bits.
struct Area {
  int64_t x, y, width, height;
};

// What a shape is drawn with. Only an opaque colour can be antialiased.
struct Ink {
  Pixel colour;
  bool antialias = false;
};

struct FontChoice {
  const char* file;  // a path, or a name to look for in the usual folders
  double points;
};

struct TextExtent {
  int32_t width = 0, height = 0;
};

// The size of the box around UTF-8 text; 0 by 0 when the font cannot be used.
TextExtent MeasureText(std::string_view text, FontChoice font);

// Owns a libgd image, or nothing. Drawing blends by alpha and stays inside the clip. A Rect includes all four of its
// edges here.
class Image {
 public:
  static constexpr int32_t kMaxSide = INT16_MAX;

  Image() = default;
  // Takes over a true-colour image.
  explicit Image(gdImageStruct* image) : image_(image) {}
  // Nothing when a side is outside 1 to kMaxSide, memory is out or libgd is missing.
  static Image Filled(int64_t width, int64_t height, Pixel colour);
  // The same pixels, unclipped; nothing when memory is out.
  Image Clone() const;

  explicit operator bool() const { return image_ != nullptr; }
  gdImageStruct* get() const { return image_.get(); }
  // 0 without an image.
  int32_t Width() const;
  int32_t Height() const;
  std::span<Pixel> Row(int32_t y) const;

  // Whether a PNG of this image gets an alpha channel.
  void SetSavesAlpha(bool saves);

  // The clip is cut to the image. With left beyond right or top beyond bottom it lets nothing through.
  Rect Clip() const;
  void SetClip(const Rect& clip);

  // Black outside the image, whatever the clip.
  Pixel GetPixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, Pixel colour);

  void DrawLine(PixelPoint from, PixelPoint to, Ink ink);
  void FrameRect(const Rect& rect, Pixel colour);
  void FillRect(const Rect& rect, Pixel colour);
  // Degrees run clockwise from three o'clock.
  void DrawArc(PixelPoint centre, int32_t width, int32_t height, int fromDegrees, int toDegrees, Ink ink);
  void FillEllipse(PixelPoint centre, int32_t width, int32_t height, Ink ink);
  void DrawPolygon(std::span<const PixelPoint> points, bool fill, Ink ink);
  void DrawText(std::string_view text, PixelPoint baseline, FontChoice font, Pixel colour);

  // Draws a piece of `source`, which may be this image, scaled by repeating or dropping pixels. The red of the optional
  // mask, an image of the source's size, weighs each pixel: black shows it, white hides it.
  void DrawImage(const Image& source, const Image* mask, const Area& from, const Area& to);

  // Replaces every pixel by `source` turned counter-clockwise about the centre, with white where it does not reach.
  void SetToRotated(const Image& source, double radians);

 private:
  struct Destroy {
    void operator()(gdImageStruct* image) const;
  };

  bool Shows(Pixel colour) const;
  int NativeColour(Ink ink);

  std::unique_ptr<gdImageStruct, Destroy> image_;
};

}  // namespace duzevu
