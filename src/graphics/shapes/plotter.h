// Drawing a tree of vector shapes onto a surface.

#pragma once

#include "graphics/shapes/shapes.h"
#include "graphics/surfaces/graphics.h"
#include "platform/pictures/cutting.h"

namespace duzevu {

// Draws trees of shapes on a surface, and leaves the surface's state as it found it. No code of the program runs
// meanwhile.
class ShapePlotter {
 public:
  static constexpr int32_t kMaxDepth = 128;

  ShapePlotter(Graphics& surface, PixelPoint offset) : surface_(surface), offset_(offset) {}

  // Moves the shape for the time of the call. Nil draws nothing.
  void Plot(Object2D* shape, double dx, double dy);
  // Goes down so many levels of groups.
  void Plot(Object2D& shape, int32_t depth);

 private:
  // Below this opacity a surface without alpha draws nothing.
  static constexpr double kHalfOpaque = 0.5;

  void PlotRect(const RectShape& rect);
  void PlotFigure(const FigureShape& figure);
  void PlotOval(const OvalShape& oval);
  // An oval, or a rectangle with such corners, that is level and far larger than a picture.
  void PlotFarRounded(const Object2D& shape, const Outline& corners, PointXY cornerSize);
  void PlotArcOrCurve(const Object2D& shape);
  void PlotPolyPoints(const Object2D& shape, const Outline& points);
  void PlotClosedBorder(const Object2D& shape, const Outline& points);

  void PlotString(const StringShape& shape);
  void PlotRotatedString(const StringShape& shape, int32_t textWidth, double angle);
  void PlotPixmap(const PixmapShape& shape);
  // These two give false when there is no memory to rotate the picture in.
  bool PlotPicture(const PixmapShape& shape);
  bool PlotRotatedPicture(const PixmapShape& shape, Drawable& picture, const Area& from, const Area& to);

  // Set the surface's colour and alpha factor; false when the fill or the border is not drawn.
  bool ApplyFillColor(const Object2D& shape) { return ApplyColour(shape.fillColor, shape.fill); }
  bool ApplyBorderColor(const Object2D& shape);
  bool ApplyColour(uint32_t colour, double opacity);

  void FillPolygon(const Outline& points, double rounding);
  void DrawLines(PointXY start, std::span<const PointXY> points);
  PixelPoint OnSurface(PointXY point) const;
  // The same, rounded to the nearest pixel.
  PixelPoint PenAt(PlanePoint point) const;

  Graphics& surface_;
  PixelPoint offset_;
};

}  // namespace duzevu
