#include "platform/pictures/image.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "platform/pictures/cutting.h"
#include "platform/pictures/libgd.h"

namespace duzevu {
namespace {

// libgd subtracts coordinates in 32 bits.
constexpr int32_t kFarthest = INT32_MAX / 2;
constexpr Box kReach = {-kFarthest, -kFarthest, kFarthest, kFarthest};

int Reachable(int32_t coordinate) { return std::clamp(coordinate, -kFarthest, kFarthest); }

// libgd finds where a row of a filled polygon crosses an edge by multiplying two differences of coordinates in 32 bits.
// Within this distance of an image of the largest size those products still fit.
constexpr int32_t kFillReach = 4096;

PlanePoint InPlane(PixelPoint point) { return {static_cast<double>(point.x), static_cast<double>(point.y)}; }

bool IsWithin(std::span<const PixelPoint> points, const Box& box) {
  return std::ranges::all_of(points, [&](PixelPoint point) { return box.Holds(InPlane(point)); });
}

PixelPoint Rounded(PlanePoint point) {
  return {static_cast<int32_t>(std::lround(point.x)), static_cast<int32_t>(std::lround(point.y))};
}

// libgd reads "&#65;" and its like as character references, and its text ends at a zero byte. A zero character has no
// glyph, so it is left out and the text goes on after it.
std::string ForLibgd(std::string_view text) {
  std::string prepared;
  prepared.reserve(text.size());
  for (char byte : text) {
    if (byte == '\0') continue;
    prepared += byte;
    if (byte == '&') prepared += "#38;";
  }
  return prepared;
}

// Without an image the text is only measured.
TextExtent RenderText(gdImage* image, std::string_view utf8, PixelPoint at, FontChoice font, Pixel colour) {
  constexpr double kMaxPoints = Image::kMaxSide;
  if (!Gd() || !(font.points >= 0 && font.points <= kMaxPoints)) return {};
  std::string text = ForLibgd(utf8);
  gdPoint box[4] = {};
  const char* error = Gd()->gdImageStringFT(image, &box[0].x, colour, font.file, font.points, 0, Reachable(at.x),
                                            Reachable(at.y), text.data());
  if (error) return {};
  auto [lowerLeft, lowerRight, upperRight, upperLeft] = box;
  return {std::max(upperRight.x, lowerRight.x) - std::min(lowerLeft.x, upperLeft.x),
          std::max(lowerRight.y, lowerLeft.y) - std::min(upperRight.y, upperLeft.y)};
}

}  // namespace

TextExtent MeasureText(std::string_view text, FontChoice font) { return RenderText(nullptr, text, {}, font, 0); }

void Image::Destroy::operator()(gdImageStruct* image) const { Gd()->gdImageDestroy(image); }

Image Image::Filled(int64_t width, int64_t height, Pixel colour) {
  if (std::min(width, height) < 1 || std::max(width, height) > kMaxSide || !Gd()) return {};
  Image image(Gd()->gdImageCreateTrueColor(width, height));
  if (colour == 0) return image;
  for (int32_t y = 0; y < image.Height(); ++y) std::ranges::fill(image.Row(y), colour);
  return image;
}

Image Image::Clone() const {
  Image copy = Filled(Width(), Height(), 0);
  for (int32_t y = 0; y < copy.Height(); ++y) std::ranges::copy(Row(y), copy.Row(y).begin());
  return copy;
}

int32_t Image::Width() const { return image_ ? image_->sx : 0; }
int32_t Image::Height() const { return image_ ? image_->sy : 0; }

std::span<Pixel> Image::Row(int32_t y) const {
  return {reinterpret_cast<Pixel*>(image_->tpixels[y]), static_cast<size_t>(image_->sx)};
}

void Image::SetSavesAlpha(bool saves) { image_->saveAlphaFlag = saves; }

Rect Image::Clip() const {
  return {static_cast<int16_t>(image_->cy1), static_cast<int16_t>(image_->cx1), static_cast<int16_t>(image_->cy2),
          static_cast<int16_t>(image_->cx2)};
}

// Not gdImageSetClip, which moves a clip that misses the image onto its edge.
void Image::SetClip(const Rect& clip) {
  image_->cx1 = std::max<int>(clip.left, 0);
  image_->cy1 = std::max<int>(clip.top, 0);
  image_->cx2 = std::min<int>(clip.right, Width() - 1);
  image_->cy2 = std::min<int>(clip.bottom, Height() - 1);
}

bool Image::Shows(Pixel colour) const {
  return AlphaOf(colour) != kTransparentAlpha && image_->cx1 <= image_->cx2 && image_->cy1 <= image_->cy2;
}

// libgd's antialiasing ignores alpha.
int Image::NativeColour(Ink ink) {
  if (!ink.antialias || AlphaOf(ink.colour) != 0) return ink.colour;
  Gd()->gdImageSetAntiAliased(get(), ink.colour);
  return gdAntiAliased;
}

Pixel Image::GetPixel(int32_t x, int32_t y) const {
  return x >= 0 && x < Width() && y >= 0 && y < Height() ? Row(y)[x] : 0;
}

void Image::SetPixel(int32_t x, int32_t y, Pixel colour) {
  if (Shows(colour)) Gd()->gdImageSetPixel(get(), x, y, colour);
}

void Image::DrawLine(PixelPoint from, PixelPoint to, Ink ink) {
  if (!Shows(ink.colour)) return;
  // Cut rather than clamped, so that a line towards a far point keeps its slope.
  if (const PixelPoint ends[] = {from, to}; !IsWithin(ends, kReach)) {
    PlanePoint start = InPlane(from), end = InPlane(to);
    if (!CutSegment(start, end, kReach)) return;
    from = Rounded(start);
    to = Rounded(end);
  }
  Gd()->gdImageLine(get(), from.x, from.y, to.x, to.y, NativeColour(ink));
}

void Image::FrameRect(const Rect& rect, Pixel colour) {
  if (Shows(colour)) Gd()->gdImageRectangle(get(), rect.left, rect.top, rect.right, rect.bottom, colour);
}

void Image::FillRect(const Rect& rect, Pixel colour) {
  if (!Shows(colour)) return;
  int left = std::max<int>(std::min(rect.left, rect.right), image_->cx1);
  int top = std::max<int>(std::min(rect.top, rect.bottom), image_->cy1);
  int right = std::min<int>(std::max(rect.left, rect.right), image_->cx2);
  int bottom = std::min<int>(std::max(rect.top, rect.bottom), image_->cy2);
  if (left > right || top > bottom) return;
  if (AlphaOf(colour) != 0) return Gd()->gdImageFilledRectangle(get(), left, top, right, bottom, colour);
  // libgd would go down the columns, with a call for each pixel.
  for (int y = top; y <= bottom; ++y) std::ranges::fill(Row(y).subspan(left, right - left + 1), colour);
}

void Image::DrawArc(PixelPoint centre, int32_t width, int32_t height, int fromDegrees, int toDegrees, Ink ink) {
  if (!Shows(ink.colour)) return;
  Gd()->gdImageArc(get(), centre.x, centre.y, width, height, fromDegrees, toDegrees, NativeColour(ink));
}

void Image::FillEllipse(PixelPoint centre, int32_t width, int32_t height, Ink ink) {
  if (!Shows(ink.colour)) return;
  int colour = NativeColour(ink);
  Gd()->gdImageFilledEllipse(get(), centre.x, centre.y, width, height, colour);
  // libgd marks that it has drawn no row beside the centre yet with a -2, and so leaves out both such rows when the
  // centre lies on row -1. Row 0 is drawn here as libgd draws it after its first step: as wide as the ellipse, or a
  // pixel narrower at each end where that step also moves inwards.
  int64_t a = width >> 1, b = height >> 1;
  if (centre.y != -1 || a < 1 || b < 1) return;
  int64_t inward = a * b * b - 2 * a * a <= 0;
  int64_t left = std::max<int64_t>(centre.x - a + inward, image_->cx1);
  int64_t right = std::min<int64_t>(centre.x + a - inward, image_->cx2);
  for (int64_t x = left; x <= right; ++x) Gd()->gdImageSetPixel(get(), x, 0, colour);
}

void Image::DrawPolygon(std::span<const PixelPoint> points, bool fill, Ink ink) {
  if (points.empty() || !Shows(ink.colour)) return;
  if (!fill && !IsWithin(points, kReach)) {
    for (size_t i = 0; i < points.size(); ++i) DrawLine(points[i], points[(i + 1) % points.size()], ink);
    return;
  }
  Box fillReach{-kFillReach, -kFillReach, Width() + double{kFillReach}, Height() + double{kFillReach}};
  std::vector<PixelPoint> cut;
  if (fill && !IsWithin(points, fillReach)) {
    std::vector<PlanePoint> corners(points.size());
    std::ranges::transform(points, corners.begin(), InPlane);
    std::ranges::transform(CutPolygon(corners, fillReach), std::back_inserter(cut), Rounded);
    if (cut.empty()) return;
    points = cut;
  }
  std::vector<gdPoint> corners;
  corners.reserve(points.size());
  for (auto [x, y] : points) corners.push_back({x, y});
  auto draw = fill ? Gd()->gdImageFilledPolygon : Gd()->gdImagePolygon;
  draw(get(), corners.data(), corners.size(), NativeColour(ink));
}

void Image::DrawText(std::string_view text, PixelPoint baseline, FontChoice font, Pixel colour) {
  if (Shows(colour)) RenderText(get(), text, baseline, font, colour);
}

}  // namespace duzevu
