// Plotting text and pictures. Upright they go straight to the surface. Rotated they are put together in a square
// offscreen picture, large enough for any angle, whose mask hides all but the content.

#include <algorithm>

#include "graphics/drawable_pane.h"
#include "graphics/picture.h"
#include "graphics/shapes/plotter.h"

namespace duzevu {
namespace {

// In the unit of kTurn. A rotation nearer to zero than this is drawn upright, without any
// offscreen picture.
constexpr double kNegligibleAngle = 0.001;

// Gives 8 for both 7 and 8. With an even side, side / 2 is exact, so a square can be centred on a
// point without losing half a pixel.
int64_t RoundedUpToEven(int64_t side) { return side + (side & 1); }

// The box that holds the area once it is rotated about its centre, with a margin.
Area RotatedBounds(const Area& area, double angle) {
  // Two half diagonals are enough, since the other two corners mirror them through the centre. The
  // sign of the angle does not matter either, as it only swaps the roles of a and b. An area of 40
  // by 20 at (30, 40), turned by a quarter, has its centre at (50, 50) and a reach of 10 and 20,
  // which gives a box of about 23 by 43 at (39, 29).
  PointXY half = {area.width * 0.5, area.height * 0.5};
  Turn turn(angle);
  PointXY a = turn(half), b = turn({half.x, -half.y});
  PointXY reach = {std::max(std::abs(a.x), std::abs(b.x)), std::max(std::abs(a.y), std::abs(b.y))};
  // The left and top stop at 0, the edge of the square, but the width and height are not shortened
  // for it.
  return {std::max(Coordinate(area.x + half.x - reach.x - 1), 0),
          std::max(Coordinate(area.y + half.y - reach.y - 1), 0), Coordinate(2 * reach.x + 3),
          Coordinate(2 * reach.y + 3)};
}

// A white square with a white mask; null when memory is out.
Counted<DrawablePane> MaskedSquare(int64_t side) {
  Counted<DrawablePane> square = DrawablePane::New(side, side);
  if (square) square->CreateMask();
  // The mask is asked for again because making it can fail too; callers then need to test only one
  // pointer.
  return square && square->GetMask() ? std::move(square) : nullptr;
}

// Used for the surface and again for the offscreen stencil, so that the width measured on one fits
// the text drawn on the other. The scale applies to the fallback size as well: a size of 0 at a
// scale of 2 gives 26.
void ApplyStringFont(Graphics& surface, const StringShape& shape) {
  constexpr double kFallbackSize = 13;
  bool hasSize = !(shape.textSize <= 0);
  surface.TextFontName(shape.textFont);
  surface.TextUnit(hasSize ? shape.textUnit : 0);
  surface.TextSize(Coordinate((hasSize ? shape.textSize : kFallbackSize) * shape.scale));
  surface.TextFace(FaceOf(shape.bold, shape.italic, shape.underline));
  surface.RGBForeColor(RGBColor::From(shape.fillColor));
}

// How much of the text lies before the shape's position.
double ShareBefore(int32_t alignment) {
  // Any alignment not named here counts as centred. A text 80 wide then starts 40 before the
  // position.
  if (alignment == 0 || alignment == StringShape::kStart) return 0;
  return alignment == StringShape::kEnd || alignment == StringShape::kEnd + 1 ? 1 : 0.5;
}

// How far the baseline lies below the shape's position.
int32_t BaselineOffset(Graphics& surface, int32_t alignment) {
  // The font must be set on the surface first. With an ascent of 12, a descent of 4 and a height
  // of 16, the centre gives 4, the start 12 and the end -4. The centre has its own case because a
  // share of a half otherwise means no offset.
  if (alignment == StringShape::kCentre) return surface.FontAscent() - surface.FontHeight() / 2;
  double above = ShareBefore(alignment);
  return above == 0 ? surface.FontAscent() : above == 1 ? -surface.FontDescent() : 0;
}

// Draws the piece and repeats its edges around it, so that smoothing the rotation lets no white in.
void DrawWithApron(Image& square, const Image& picture, const Area& from, const Area& to) {
  auto strip = [&](const Area& source, const Area& place) { square.DrawImage(picture, nullptr, source, place); };
  strip(from, to);
  // Each strip is one row or column of the source laid just outside the matching side of the
  // piece. The mask still covers these pixels, so they only feed the smoothing.
  strip({from.x, from.y, from.width, 1}, {to.x, to.y - 1, to.width, 1});
  strip({from.x, from.y + from.height - 1, from.width, 1}, {to.x, to.y + to.height, to.width, 1});
  strip({from.x, from.y, 1, from.height}, {to.x - 1, to.y, 1, to.height});
  strip({from.x + from.width - 1, from.y, 1, from.height}, {to.x + to.width, to.y, 1, to.height});
}

}  // namespace

void ShapePlotter::PlotString(const StringShape& shape) {
  if (!ApplyFillColor(shape)) return;
  // The width and the baseline are measured with this font, so it is set before either.
  ApplyStringFont(surface_, shape);
  int32_t width = Coordinate(surface_.StringWidth(shape.text));
  // Whole turns drop out, so a text turned twice round is drawn upright.
  double angle = std::fmod(shape.rotation, kTurn);
  if (!(std::abs(angle) < kNegligibleAngle)) return PlotRotatedString(shape, width, angle);
  double x = offset_.x + shape.x - width * ShareBefore(shape.horizontalAlignment);
  double y = offset_.y + shape.y + BaselineOffset(surface_, shape.verticalAlignment);
  surface_.DrawString(shape.text, {Coordinate(x), Coordinate(y)});
}

// The rotated text is the mask of a square in the text's colour.
void ShapePlotter::PlotRotatedString(const StringShape& shape, int32_t textWidth, double angle) {
  constexpr int64_t kMargins = 4;
  // The baseline runs through the middle, so the text needs its ascent on both sides of it. A
  // width plus a height is never less than the diagonal, which is why the sum serves every angle.
  // An ascent of 12 and a width of 81 make 109, rounded up to 110.
  int64_t ascent = surface_.FontAscent(), side = RoundedUpToEven(2 * ascent + textWidth + kMargins);
  Counted<DrawablePane> paint = MaskedSquare(side), stencil = DrawablePane::New(side, side);
  if (!paint || !stencil) return;
  paint->GetImage()->FillRect(paint->Bounds(), shape.fillColor & kPixelColourBits);

  PixelPoint baseline = PointAt((side - textWidth) / 2, side / 2);
  Counted<Graphics> pen = stencil->getGraphics();
  ApplyStringFont(*pen, shape);
  // Black opens the mask where the text is. This must follow the font, which also sets the text's
  // own colour.
  pen->RGBForeColor({});
  pen->DrawString(shape.text, baseline);
  RotateDrawablePane(stencil.get(), paint->GetMask(), -angle);

  // The area is laid out evenly about the centre of the square, the point the text turns about.
  // With a side of 110, a width of 81 and an ascent of 12, it starts at (13, 42) and measures 84
  // by 26.
  int64_t left = baseline.x - 1, top = baseline.y - ascent - 1;
  Area box = RotatedBounds({left, top, side - 2 * left, side - 2 * top}, angle);
  // The alignment places the box round the rotated text, not its baseline.
  PointXY before = {ShareBefore(shape.horizontalAlignment) * box.width,
                    ShareBefore(shape.verticalAlignment) * box.height};
  surface_.CopyFromOffscreen(*paint, box, OnSurface(shape.Position() - before));
}

void ShapePlotter::PlotPixmap(const PixmapShape& shape) {
  // The border comes second, to lie over the picture. It is left out when memory for the rotation
  // ran out, but a shape without a picture still gets one.
  if (PlotPicture(shape) && shape.border >= kHalfOpaque) PlotClosedBorder(shape, shape.GetRectPolyPoints());
}

bool ShapePlotter::PlotPicture(const PixmapShape& shape) {
  Drawable* picture = shape.image ? shape.image->drawable.get() : nullptr;
  // Besides testing the fill, this sets the alpha factor with which the picture is drawn.
  if (!picture || !ApplyFillColor(shape)) return true;
  int32_t width = Coordinate(shape.scale * shape.width), height = Coordinate(shape.scale * shape.height);
  // The shape's position is its centre. The halves are whole numbers: at x = 50 a width of 41
  // starts at 30.
  PixelPoint corner = OnSurface({shape.x - width / 2, shape.y - height / 2});
  Area from{shape.sourceLeft, shape.sourceTop, shape.sourceWidth, shape.sourceHeight};
  Area to{corner.x, corner.y, width, height};
  if (!ClipToPicture(from, to, picture->getSize().width, picture->getSize().height)) return true;
  if (std::abs(shape.rotation) > kNegligibleAngle) return PlotRotatedPicture(shape, *picture, from, to);
  surface_.StretchFromOffscreen(*picture, from, to);
  return true;
}

bool ShapePlotter::PlotRotatedPicture(const PixmapShape& shape, Drawable& picture, const Area& from, const Area& to) {
  // For 30 by 40 the side is 70, while the diagonal is only 50.
  int64_t side = RoundedUpToEven(to.width + to.height);
  Counted<DrawablePane> upright = MaskedSquare(side), rotated = MaskedSquare(side);
  if (!upright || !rotated || !picture.GetImage()) return false;

  Area middle{(side - to.width) / 2, (side - to.height) / 2, to.width, to.height};
  DrawWithApron(*upright->GetImage(), *picture.GetImage(), from, middle);
  Counted<Graphics> stencil = upright->GetMask()->getGraphics();
  // A picture's own mask is stretched exactly as its pixels were, so the two still match.
  if (picture.GetMask()) {
    stencil->StretchFromOffscreen(*picture.GetMask(), from, middle);
  } else {
    stencil->PaintRect(RectOf({middle.x, middle.y, middle.width - 1, middle.height - 1}));
  }
  // Pixels and mask turn by the same angle in squares of the same size, which keeps them aligned.
  RotateDrawablePane(upright.get(), rotated.get(), -shape.rotation);
  RotateDrawablePane(upright->GetMask(), rotated->GetMask(), -shape.rotation);

  Area box = RotatedBounds(middle, shape.rotation);
  // Where the whole square would lie if its centre were on the shape's position. Only the box is
  // copied, so its place in the square is added: a corner at 65 and a box at 9 give 74.
  PixelPoint corner = OnSurface({shape.x - side / 2, shape.y - side / 2});
  surface_.CopyFromOffscreen(*rotated, box, Moved(corner, box.x, box.y));
  return true;
}

}  // namespace duzevu
