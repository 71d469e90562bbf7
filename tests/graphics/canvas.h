// A picture to draw on, and ways to look at it.

#pragma once

#include <map>

#include "graphics/graphics_class.h"
#include "graphics/picture.h"
#include "support/testing.h"

namespace duzevu {

inline constexpr uint32_t kBlack = 0, kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
inline constexpr int32_t kOmitted = kPictureSizeOmitted;

// A row of text for each row of pixels: "." is white, "#" black, "r", "g" and "b" the primaries, "?" anything else. A
// channel may be off by one, as a mask leaves it.
using Sketch = std::vector<std::string>;
inline const std::map<char, uint32_t> kSketchColours = {
    {'.', kWhite}, {'#', kBlack}, {'r', kRed}, {'g', kGreen}, {'b', kBlue}};

struct Canvas {
  explicit Canvas(Ref<PictureObject> existing)
      : picture(std::move(existing)), graphics(Adopt(pictureGraphicsGetter(picture.get()))), g(graphics.get()) {}
  Canvas(int32_t width, int32_t height) : Canvas(Adopt(newPicture(width, height, 32))) {}
  static Canvas Of(const Sketch& sketch) {
    Canvas canvas(sketch[0].size(), sketch.size());
    for (size_t y = 0; y < sketch.size(); ++y) {
      for (size_t x = 0; x < sketch[y].size(); ++x)
        graphicsPixelSetter(canvas.g, x, y, kSketchColours.at(sketch[y][x]));
    }
    return canvas;
  }

  Image& Pixels() const { return *picture->drawable->GetImage(); }
  Pixel At(int32_t x, int32_t y) const { return Pixels().GetPixel(x, y); }
  Canvas Mask() const { return Canvas(Adopt(pictureMaskGetter(picture.get(), true))); }
  std::string Packed() const { return TakeBytes(PicturePacker(picture.get())); }
  void SetColour(uint32_t colour) const { GraphicsForeColorSetter(g, 0, colour); }

  void Draw(PictureObject* source, int32_t x = 0, int32_t y = 0) const {
    RuntimeGraphicsDrawPicture(g, source, x, y, kOmitted, kOmitted, 0, 0, kOmitted, kOmitted);
  }

  Sketch ToSketch() const {
    Sketch sketch(picture->height);
    for (int32_t y = 0; y < picture->height; ++y) {
      for (Pixel pixel : Pixels().Row(y)) {
        auto match =
            std::ranges::find_if(kSketchColours, [&](auto entry) { return !((entry.second ^ pixel) & ~0x010101); });
        sketch[y] += match == kSketchColours.end() ? '?' : match->first;
      }
    }
    return sketch;
  }

  // Left, top, right and bottom of what is not white; empty for a blank picture.
  std::vector<int32_t> InkBounds() const {
    std::vector<int32_t> box;
    for (int32_t y = 0; y < picture->height; ++y) {
      for (int32_t x = 0; x < picture->width; ++x) {
        if (At(x, y) == kWhite) continue;
        box = box.empty() ? std::vector{x, y, x, y} : std::vector{std::min(box[0], x), box[1], std::max(box[2], x), y};
      }
    }
    return box;
  }

  Ref<PictureObject> picture;
  Ref<RuntimeGraphics> graphics;
  RuntimeGraphics* g;
};

}  // namespace duzevu
