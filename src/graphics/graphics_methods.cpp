// The drawing and measuring methods of the Graphics class.

#include <vector>

#include "core/arrays/arrays.h"
#include "duzevu/exceptions.h"
#include "graphics/graphics_class.h"
#include "graphics/picture.h"
#include "graphics/shapes/plotter.h"
#include "graphics/surfaces/rounded_area.h"
#include "panes/pane.h"

namespace duzevu {
namespace {

// The offset is added before the area is narrowed to 16 bits, and the order matters. With an
// offset of 10000, an x of -40000 becomes -30000; narrowed first, it would saturate to -32768 and
// end at -22768, inside the wrong part of the picture.
Rect RectIn(RuntimeGraphics* graphics, const Area& area) { return RectOf(graphics->At(area)); }

// The points get no offset here: a clipped surface adds its own.
void DrawPolygon(RuntimeGraphics* graphics, RuntimeArray* numbers, bool fill) {
  if (!numbers) return RaiseNilObjectException();
  std::vector<PixelPoint> points;
  // Element 0 is not used, and the pairs start at 1. Seven elements give the points (1, 2), (3, 4)
  // and (5, 6) by index; with six, element 5 has no partner and is dropped.
  for (int32_t i = 2, count = ElementCount(numbers); i < count; i += 2) {
    points.push_back({GetElement<int32_t>(numbers, i - 1), GetElement<int32_t>(numbers, i)});
  }
  graphics->surface->DrawPolygon(points, fill);
}

// What the surface's own ovals and rounded rectangles cannot take is drawn as a RoundedArea.
void DrawOval(RuntimeGraphics* graphics, const Area& area, bool fill) {
  Graphics& surface = *graphics->surface;
  Area on = graphics->At(area);
  // An oval is a rounded rectangle whose corners ask for more than any side has. The test comes
  // before RectOf because a Rect holds 16-bit sides: an oval from 0 to 40000 would be cut at 32767
  // and get another curve.
  if (RoundedArea oval(on, INT64_MAX, INT64_MAX); !oval.FitsRect()) return oval.Draw(surface, fill);
  fill ? surface.FillOval(RectOf(on)) : surface.FrameOval(RectOf(on));
}

void DrawRoundRect(RuntimeGraphics* graphics, const Area& area, int32_t cornerWidth, int32_t cornerHeight, bool fill) {
  Graphics& surface = *graphics->surface;
  Area on = graphics->At(area);
  // The corner sizes are lengths, not places, so they take no offset. The choice between the two
  // ways is the one made in DrawOval.
  if (RoundedArea rect(on, cornerWidth, cornerHeight); !rect.FitsRect()) return rect.Draw(surface, fill);
  fill ? surface.FillRoundRect(RectOf(on), cornerWidth, cornerHeight)
       : surface.FrameRoundRect(RectOf(on), cornerWidth, cornerHeight);
}

void DrawIcon(RuntimeGraphics* graphics, StandardIcon icon, int32_t x, int32_t y) {
  constexpr int kIconSide = 32;
  // x and y are the icon's top left corner, in the program's coordinates.
  graphics->surface->DrawStandardIcon(icon, RectIn(graphics, {x, y, kIconSide, kIconSide}));
}

void DefaultSize(Area& area, int64_t width, int64_t height) {
  // Each side is settled by itself, so a program may give a width and leave out the height.
  if (area.width == kPictureSizeOmitted) area.width = width;
  if (area.height == kPictureSizeOmitted) area.height = height;
}

void DrawBitmap(RuntimeGraphics* graphics, Drawable& drawable, Area from, Area to) {
  auto [width, height] = drawable.getSize();
  DefaultSize(to, width, height);
  // `to` must be settled first, as `from` borrows its size. For a 100 by 80 picture with only w1
  // given as 50, both become 50 by 80: a piece is drawn unscaled, not the whole picture shrunk.
  DefaultSize(from, to.width, to.height);
  // Both areas are clipped while `to` is still in the program's coordinates; the offset is added
  // only for the surface.
  if (ClipToPicture(from, to, width, height)) graphics->surface->StretchFromOffscreen(drawable, from, graphics->At(to));
}

// Shapes are moved and clipped, never scaled.
void DrawShapes(RuntimeGraphics* graphics, PictureObject* picture, Area from, Area to) {
  DefaultSize(to, picture->width, picture->height);
  DefaultSize(from, to.width, to.height);
  // A side below 1 leaves nothing to draw, and the divisions below rely on sides that are not
  // zero.
  if (std::min({to.width, to.height, from.width, from.height}) < 1) return;
  Graphics& surface = *graphics->surface;
  // Made before ClipRect, so that the clip it saves is the one from before the narrowing.
  GraphicsClipSaver saver(surface);
  surface.ClipRect(RectIn(graphics, to));
  // With equal sizes the shift is to.x less from.x: for a width of 50, a to.x of 100 and a from.x
  // of 10 it is 50 * 100 / 50 - 10 = 90, which puts the picture's x 10 at 100. The product is
  // taken first because the quotient of the widths alone would lose its fraction.
  int64_t dx = from.width * to.x / to.width - from.x, dy = from.height * to.y / to.height - from.y;
  ShapePlotter(surface, graphics->GetOffset()).Plot(picture->objects.get(), dx, dy);
}

}  // namespace
}  // namespace duzevu

using namespace duzevu;

int32_t graphicsPixelGetter(RuntimeGraphics* self, int32_t x, int32_t y) {
  return self->surface->getPixel(self->At(x, y)).Packed();
}

void graphicsPixelSetter(RuntimeGraphics* self, int32_t x, int32_t y, int32_t colour) {
  self->surface->setPixel(self->At(x, y), RGBColor::From(colour));
}

void RuntimeGraphicsDrawLine(RuntimeGraphics* self, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The line starts at the pen's place, so the pen has to be moved there first.
  self->surface->MoveTo(self->At(x1, y1));
  self->surface->LineTo(self->At(x2, y2));
}

void RuntimeGraphicsClearRect(RuntimeGraphics* self, int32_t x, int32_t y, int32_t width, int32_t height) {
  self->surface->EraseRect(RectIn(self, {x, y, width, height}));
}

void RuntimeGraphicsDrawRect(RuntimeGraphics* self, int32_t x, int32_t y, int32_t width, int32_t height) {
  self->surface->FrameRect(RectIn(self, {x, y, width, height}));
}

void RuntimeGraphicsFillRect(RuntimeGraphics* self, int32_t x, int32_t y, int32_t width, int32_t height) {
  self->surface->FillRect(RectIn(self, {x, y, width, height}));
}

void RuntimeGraphicsDrawOval(RuntimeGraphics* self, int32_t x, int32_t y, int32_t width, int32_t height) {
  DrawOval(self, {x, y, width, height}, false);
}

void RuntimeGraphicsFillOval(RuntimeGraphics* self, int32_t x, int32_t y, int32_t width, int32_t height) {
  DrawOval(self, {x, y, width, height}, true);
}

void RuntimeGraphicsDrawRoundRect(RuntimeGraphics* self, int32_t x, int32_t y, int32_t width, int32_t height,
                                  int32_t arcWidth, int32_t arcHeight) {
  DrawRoundRect(self, {x, y, width, height}, arcWidth, arcHeight, false);
}

void RuntimeGraphicsFillRoundRect(RuntimeGraphics* self, int32_t x, int32_t y, int32_t width, int32_t height,
                                  int32_t arcWidth, int32_t arcHeight) {
  DrawRoundRect(self, {x, y, width, height}, arcWidth, arcHeight, true);
}

void graphicsDrawPolygon(RuntimeGraphics* self, RuntimeArray* points) { DrawPolygon(self, points, false); }

void graphicsFillPolygon(RuntimeGraphics* self, RuntimeArray* points) { DrawPolygon(self, points, true); }

void RuntimeGraphicsDrawPicture(RuntimeGraphics* self, PictureObject* image, int32_t x, int32_t y, int32_t w1,
                                int32_t h1, int32_t sx, int32_t sy, int32_t w2, int32_t h2) {
  // A nil picture is passed over without an exception, unlike a nil array of points.
  if (!image) return;
  Area from{sx, sy, w2, h2}, to{x, y, w1, h1};
  // A picture may have both a bitmap and shapes; the shapes are drawn second and so lie on top.
  // Both calls get their own copies of `from` and `to`, so sizes settled or clipped for the bitmap
  // do not carry over to the shapes.
  if (image->drawable) DrawBitmap(self, *image->drawable, from, to);
  if (image->objects) DrawShapes(self, image, from, to);
}

void RuntimeGraphicsDrawObject(RuntimeGraphics* self, Object2D* object) {
  RuntimeGraphicsDrawObjectXY(self, object, 0, 0);
}

void RuntimeGraphicsDrawObjectXY(RuntimeGraphics* self, Object2D* object, int32_t deltaX, int32_t deltaY) {
  // The surface's offset goes to the plotter and the program's deltas to Plot, so they are not
  // added together here.
  ShapePlotter(*self->surface, self->GetOffset()).Plot(object, deltaX, deltaY);
}

void RuntimeGraphicsDrawString(RuntimeGraphics* self, stringStorage* text, int32_t x, int32_t y, int32_t width) {
  RuntimeGraphicsDrawStringCondensed(self, text, x, y, width, false);
}

void RuntimeGraphicsDrawStringCondensed(RuntimeGraphics* self, stringStorage* text, int32_t x, int32_t y, int32_t width,
                                        uint8_t condense) {
  if (!text) return;
  Graphics& surface = *self->surface;
  // A width of 0 draws the text without wrapping. A positive width with condense limits it to that
  // width with an ellipsis, and the other cases are wrapped, a negative width with condense
  // included.
  if (width == 0) return surface.DrawString(text, self->At(x, y));
  if (width > 0 && condense) return surface.DrawConstrainedString(text, self->At(x, y), width, "...");
  // y is the baseline of the first line, but a rectangle needs its top: y 20 with an ascent of 12
  // gives 8. The subtraction is made in 64 bits so that a y near INT32_MIN does not overflow. The
  // huge height saturates in RectOf and puts the bottom at 32767.
  surface.DrawWrapText(text, RectIn(self, {x, int64_t{y} - surface.FontAscent(), width, INT32_MAX}));
}

int32_t RuntimeGraphicsStringWidth(RuntimeGraphics* self, stringStorage* text) {
  // The fraction is cut off, not rounded: 41.9 gives 41. The precise form below keeps it.
  return Coordinate(RuntimeGraphicsStringWidthPrecise(self, text));
}

double RuntimeGraphicsStringWidthPrecise(RuntimeGraphics* self, stringStorage* text) {
  return text ? self->surface->StringWidth(text) : 0;
}

int32_t RuntimeGraphicsStringHeight(RuntimeGraphics* self, stringStorage* text, int32_t wrapWidth) {
  return text ? self->surface->GetWrapHeight(text, wrapWidth) : 0;
}

int32_t RuntimeGraphicsStringDirection(RuntimeGraphics* self, stringStorage* text) {
  // Without a text to judge by, the system's direction is the answer.
  return text ? self->surface->GetStringDirection(text) : self->surface->GetSystemStringDirection();
}

int32_t RuntimeGraphicsTextHeight(RuntimeGraphics* self) { return self->surface->FontHeight(); }

// The same ascent that wrapped drawing subtracts from y to get from the baseline to the top.
int32_t RuntimeGraphicsTextAscent(RuntimeGraphics* self) { return self->surface->FontAscent(); }

void RuntimeGraphicsNextPage(RuntimeGraphics* self) {
  // A surface without a pane has no page to turn, and the call does nothing.
  if (Pane* pane = self->surface->GetPane()) pane->NextPage();
}

void graphicsDrawStopIcon(RuntimeGraphics* self, int32_t x, int32_t y) { DrawIcon(self, StandardIcon::kStop, x, y); }

void graphicsDrawNoteIcon(RuntimeGraphics* self, int32_t x, int32_t y) { DrawIcon(self, StandardIcon::kNote, x, y); }

void graphicsDrawCautionIcon(RuntimeGraphics* self, int32_t x, int32_t y) {
  DrawIcon(self, StandardIcon::kCaution, x, y);
}

void RuntimeGraphicsDrawFocusRing(RuntimeGraphics* self, int32_t x, int32_t y, int32_t width, int32_t height) {
  self->surface->DrawFocusRing(RectIn(self, {x, y, width, height}));
}
