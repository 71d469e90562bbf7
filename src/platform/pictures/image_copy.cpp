// Copying between images. Both copies walk the pixels of the destination and look back into the source, so their cost
// follows what is visible and they need no image in between.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/pictures/image.h"
#include "platform/pictures/libgd.h"

namespace duzevu {
namespace {

struct Span {
  int64_t start, length;
};

// One axis of a scaled copy: the source position for each destination position from `first` on.
struct AxisMap {
  int32_t first = 0;
  std::vector<int32_t> sources;
};

// As in gdImageCopyResized, source pixel i covers the destination from i * to / from up to (i + 1) * to / from.
AxisMap MapAxis(Span from, int32_t sourceLength, Span to, int32_t clipFirst, int32_t clipLast) {
  auto edge = [&](int64_t source) {
    return to.start + std::clamp<int64_t>(source - from.start, 0, from.length) * to.length / from.length;
  };
  int64_t first = std::max<int64_t>(edge(0), clipFirst);
  int64_t end = std::min<int64_t>(edge(sourceLength), clipLast + 1);
  if (first >= end) return {};
  AxisMap map{static_cast<int32_t>(first), std::vector<int32_t>(end - first)};
  for (int64_t at = first; at < end; ++at) {
    map.sources[at - first] = from.start + ((at - to.start + 1) * from.length - 1) / to.length;
  }
  return map;
}

constexpr Pixel kRedAndBlue = 0xFF00FF, kGreen = 0x00FF00;

Pixel Over(Pixel below, Pixel above) { return AlphaOf(above) == 0 ? above : Gd()->gdAlphaBlend(below, above); }

// Each channel becomes ((above * (255 - hidden) + below * hidden) >> 8) + 1, which never carries into the next.
Pixel ThroughMask(Pixel below, Pixel above, uint32_t hidden) {
  constexpr uint32_t kWhollyHidden = 255;
  if (hidden == kWhollyHidden) return below;
  auto mix = [&](Pixel channels) {
    return ((above & channels) * (kWhollyHidden - hidden) + (below & channels) * hidden) >> 8 & channels;
  };
  return Over(below, WithAlpha((mix(kRedAndBlue) | mix(kGreen)) + 0x010101, AlphaOf(above)));
}

// `weight` 256ths of the way from one colour to the other.
Pixel Between(Pixel a, Pixel b, uint32_t weight) {
  auto mix = [&](Pixel channels) {
    return ((a & channels) * (256 - weight) + (b & channels) * weight) >> 8 & channels;
  };
  return mix(kRedAndBlue) | mix(kGreen);
}

// Bilinear, at a position in 256ths of a pixel, on a white ground.
Pixel Sample(const gdImage& image, int32_t x, int32_t y) {
  auto at = [&](int32_t column, int32_t row) -> Pixel {
    return column >= 0 && column < image.sx && row >= 0 && row < image.sy ? image.tpixels[row][column] : kWhitePixel;
  };
  auto across = [&](int32_t row) { return Between(at(x >> 8, row), at((x >> 8) + 1, row), x & 0xFF); };
  return Between(across(y >> 8), across((y >> 8) + 1), y & 0xFF);
}

}  // namespace

void Image::DrawImage(const Image& source, const Image* mask, const Area& from, const Area& to) {
  if (std::min({from.width, from.height, to.width, to.height}) < 1) return;
  if (&source == this) {
    // Otherwise the copy would read what it has just written.
    if (Image before = Clone()) DrawImage(before, mask, from, to);
    return;
  }
  if (mask == this) {
    if (Image before = Clone()) DrawImage(source, &before, from, to);
    return;
  }

  AxisMap columns = MapAxis({from.x, from.width}, source.Width(), {to.x, to.width}, image_->cx1, image_->cx2);
  AxisMap rows = MapAxis({from.y, from.height}, source.Height(), {to.y, to.height}, image_->cy1, image_->cy2);
  int32_t y = rows.first;
  for (int32_t row : rows.sources) {
    Pixel* out = Row(y++).data() + columns.first;
    const Pixel* in = source.Row(row).data();
    const Pixel* weights = mask ? mask->Row(row).data() : nullptr;
    for (int32_t x : columns.sources) {
      *out = weights ? ThroughMask(*out, in[x], RedOf(weights[x])) : Over(*out, in[x]);
      ++out;
    }
  }
}

void Image::SetToRotated(const Image& source, double radians) {
  if (!std::isfinite(radians)) radians = 0;
  double cosine = std::cos(radians), sine = std::sin(radians);
  auto middle = [](int32_t side) { return (side - 1) * 0.5; };
  auto fixed = [](double position) { return static_cast<int32_t>(std::lrint(position * 256)); };
  double sourceX = middle(source.Width()), sourceY = middle(source.Height());
  for (int32_t y = 0; y < Height(); ++y) {
    double dx = -middle(Width()), dy = y - middle(Height());
    for (Pixel& pixel : Row(y)) {
      pixel = Sample(*source.get(), fixed(sourceX + cosine * dx - sine * dy), fixed(sourceY + sine * dx + cosine * dy));
      ++dx;
    }
  }
}

}  // namespace duzevu
