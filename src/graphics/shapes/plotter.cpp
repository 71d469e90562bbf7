// Plotting the shapes that are outlines, and groups.

#include "graphics/shapes/plotter.h"

#include <algorithm>
#include <iterator>

#include "graphics/shapes/borders.h"
#include "graphics/surfaces/rounded_area.h"

namespace duzevu {
namespace {

// What is added before a coordinate is truncated.
constexpr double kToNearest = 0.5, kTowardZero = 0;

// Outlines are cut to this box before their points become pixels, so that an edge towards a point farther out keeps its
// direction. It lies beyond any surface, and its coordinates fit a pixel's however the surface is offset.
constexpr double kPlotReach = 0x1p30;
constexpr Box kPlotBox = {-kPlotReach, -kPlotReach, kPlotReach, kPlotReach};

// NaN counts as 0, as it does for a pixel, and the infinities as far enough to be cut.
PlanePoint Tamed(PointXY point) {
  auto tame = [](double value) { return std::isnan(value) ? 0 : std::clamp(value, -1e300, 1e300); };
  return {tame(point.x), tame(point.y)};
}

bool IsSame(PlanePoint a, PlanePoint b) { return a.x == b.x && a.y == b.y; }

double BorderWidthOf(const Object2D& shape) { return shape.borderWidth * shape.scale; }

// A thin border is drawn as lines, any other as a filled band.
bool HasThinBorder(const Object2D& shape) { return BorderWidthOf(shape) < 1.5; }

// Less than this from level or plumb changes no pixel.
constexpr double kLevel = 1.0 / 1024;

// Whether every side of a rectangle is level or plumb, or that near to it.
bool IsUpright(const Outline& corners, double tolerance = kLevel) {
  for (size_t i = 0; i < corners.size(); ++i) {
    PointXY side = corners[(i + 1) % corners.size()] - corners[i];
    if (!(std::abs(side.x) <= tolerance || std::abs(side.y) <= tolerance)) return false;
  }
  return true;
}

bool FitsRect(PixelPoint a, PixelPoint b) {
  return std::ranges::all_of(std::initializer_list<int32_t>{a.x, a.y, b.x, b.y},
                             [](int32_t coordinate) { return coordinate == ShortCoordinate(coordinate); });
}

}  // namespace

void ShapePlotter::Plot(Object2D* shape, double dx, double dy) {
  if (!shape) return;
  if (dx == 0 && dy == 0) return Plot(*shape, kMaxDepth);
  PointXY home = shape->Position();
  shape->SetXY(home + PointXY{dx, dy});
  Plot(*shape, kMaxDepth);
  shape->SetXY(home);
}

void ShapePlotter::Plot(Object2D& shape, int32_t depth) {
  GraphicsStateSaver saver(surface_);
  surface_.PenSize(1, 1);
  switch (shape.kind) {
    case ShapeKind::kPlain: return;
    case ShapeKind::kRect:
    case ShapeKind::kRoundRect: return PlotRect(static_cast<RectShape&>(shape));
    case ShapeKind::kFigure: return PlotFigure(static_cast<FigureShape&>(shape));
    case ShapeKind::kOval: return PlotOval(static_cast<OvalShape&>(shape));
    case ShapeKind::kArc:
    case ShapeKind::kCurve: return PlotArcOrCurve(shape);
    case ShapeKind::kPixmap: return PlotPixmap(static_cast<PixmapShape&>(shape));
    case ShapeKind::kString: return PlotString(static_cast<StringShape&>(shape));
    case ShapeKind::kGroup:
      if (depth > 0) static_cast<Group2D&>(shape).Walk([&](Object2D& item) { Plot(item, depth - 1); });
      return;
  }
}

void ShapePlotter::PlotRect(const RectShape& rect) {
  if (rect.kind != ShapeKind::kRoundRect) return PlotPolyPoints(rect, rect.GetRectPolyPoints());
  const auto& rounded = static_cast<const RoundRectShape&>(rect);
  Outline corners = rect.GetRectPolyPoints();
  // A polygon strays from the edge of corners far larger than a picture.
  if (rounded.HasCorners() && !FitsRect(OnSurface(corners[0]), OnSurface(corners[2])) && IsUpright(corners)) {
    PointXY corner = rounded.CornerSize() * std::abs(rect.scale), side = corners[1] - corners[0];
    if (std::abs(side.x) < std::abs(side.y)) std::swap(corner.x, corner.y);  // turned a quarter
    return PlotFarRounded(rect, corners, corner);
  }
  PlotPolyPoints(rect, rounded.GetRoundRectPolyPoints());
}

void ShapePlotter::PlotFigure(const FigureShape& figure) { PlotPolyPoints(figure, figure.GetFigurePolyPoints()); }

void ShapePlotter::PlotPolyPoints(const Object2D& shape, const Outline& points) {
  if (points.empty()) return;
  if (ApplyFillColor(shape)) FillPolygon(points, kToNearest);
  PlotClosedBorder(shape, points);
}

void ShapePlotter::PlotClosedBorder(const Object2D& shape, const Outline& points) {
  if (!ApplyBorderColor(shape)) return;
  if (HasThinBorder(shape)) return DrawLines(points.back(), points);
  // One polygon goes round one edge of the band, across it, and back round the other.
  Outline band = OffsetClosedOutline(points, -BorderWidthOf(shape) / 2);
  Outline otherEdge = OffsetClosedOutline(points, BorderWidthOf(shape) / 2);
  band.insert(band.end(), {band.front(), otherEdge.front()});
  band.insert(band.end(), otherEdge.rbegin(), otherEdge.rend());
  FillPolygon(band, kTowardZero);
}

void ShapePlotter::PlotOval(const OvalShape& oval) {
  Outline corners = oval.GetRectPolyPoints();
  if (!IsUpright(corners, (oval.width + oval.height) * oval.scale * 0.01)) {
    return PlotPolyPoints(oval, oval.GetOvalPolyPoints());
  }
  PixelPoint a = OnSurface(corners[0]), b = OnSurface(corners[2]);
  // The surface's own ovals fit a rectangle of 16-bit sides; a larger one would be squeezed into it, and a polygon
  // strays from the edge of a much larger one.
  if (!FitsRect(a, b)) {
    if (!IsUpright(corners)) return PlotPolyPoints(oval, oval.GetOvalPolyPoints());
    return PlotFarRounded(oval, corners, {HUGE_VAL, HUGE_VAL});
  }
  Rect rect = RectOf({a.x, a.y, int64_t{b.x} - a.x, int64_t{b.y} - a.y});
  Graphics::NormaliseRect(rect);
  if (ApplyFillColor(oval)) surface_.FillOval(rect);
  // The surface frames an oval one pixel wide whatever its pen.
  if (!HasThinBorder(oval)) return PlotClosedBorder(oval, oval.GetOvalPolyPoints());
  if (ApplyBorderColor(oval)) surface_.FrameOval(rect);
}

// As the surface draws an oval, from a rectangle with its corners on pixels.
void ShapePlotter::PlotFarRounded(const Object2D& shape, const Outline& corners, PointXY cornerSize) {
  PlanePoint a = Tamed(corners[0]), b = Tamed(corners[2]);
  auto onSurface = [](double coordinate, int32_t offset) { return std::trunc(coordinate) + offset; };
  RoundedArea area(onSurface(a.x, offset_.x), onSurface(a.y, offset_.y), onSurface(b.x, offset_.x),
                   onSurface(b.y, offset_.y), cornerSize.x, cornerSize.y);
  if (ApplyFillColor(shape)) area.Draw(surface_, true);
  if (!ApplyBorderColor(shape)) return;
  if (HasThinBorder(shape)) return area.Draw(surface_, false);
  double halfBorder = std::min(BorderWidthOf(shape) / 2, 1e300);
  area.Grown(halfBorder).DrawAround(surface_, area.Grown(-halfBorder));
}

// The outline's last point, the centre or the middle of the chord, belongs to the fill alone.
void ShapePlotter::PlotArcOrCurve(const Object2D& shape) {
  bool isArc = shape.kind == ShapeKind::kArc;
  Outline points = isArc ? static_cast<const ArcShape&>(shape).GetArcPolyPoints()
                         : static_cast<const CurveShape&>(shape).GetCurvePolyPoints();
  if (ApplyFillColor(shape)) FillPolygon(points, kToNearest);
  if (!ApplyBorderColor(shape)) return;
  if (HasThinBorder(shape)) return DrawLines(points.front(), std::span(points).subspan(1, points.size() - 2));
  auto offset = isArc ? OffsetArcOutline : OffsetCurveOutline;
  Outline band = offset(points, -BorderWidthOf(shape) / 2), otherEdge = offset(points, BorderWidthOf(shape) / 2);
  band.pop_back();
  band.insert(band.end(), otherEdge.rbegin() + 1, otherEdge.rend());
  FillPolygon(band, kTowardZero);
}

bool ShapePlotter::ApplyBorderColor(const Object2D& shape) {
  return shape.borderWidth > 0 && ApplyColour(shape.borderColor, shape.border);
}

bool ShapePlotter::ApplyColour(uint32_t colour, double opacity) {
  if (!(opacity >= kHalfOpaque || surface_.SupportsAlpha())) return false;
  surface_.SetAlphaFactor(opacity);
  surface_.RGBForeColor(RGBColor::From(colour));
  return true;
}

// A polygon gets no offset here: a clipped surface adds its own.
void ShapePlotter::FillPolygon(const Outline& points, double rounding) {
  std::vector<PlanePoint> outline;
  std::ranges::transform(points, std::back_inserter(outline), Tamed);
  if (!std::ranges::all_of(outline, [](PlanePoint point) { return kPlotBox.Holds(point); })) {
    outline = CutPolygon(outline, kPlotBox);
  }
  std::vector<PixelPoint> corners;
  corners.reserve(outline.size());
  for (auto [x, y] : outline) corners.push_back({Coordinate(x + rounding), Coordinate(y + rounding)});
  surface_.DrawPolygon(corners, true);
}

void ShapePlotter::DrawLines(PointXY start, std::span<const PointXY> points) {
  PlanePoint from = Tamed(start);
  surface_.MoveTo(PenAt(from));
  bool penIsAtFrom = kPlotBox.Holds(from);
  for (PointXY point : points) {
    PlanePoint to = Tamed(point), cutFrom = from, cutTo = to;
    bool shows = CutSegment(cutFrom, cutTo, kPlotBox);
    if (shows && !(penIsAtFrom && IsSame(cutFrom, from))) surface_.MoveTo(PenAt(cutFrom));
    if (shows) surface_.LineTo(PenAt(cutTo));
    penIsAtFrom = shows && IsSame(cutTo, to);
    from = to;
  }
}

PixelPoint ShapePlotter::PenAt(PlanePoint point) const {
  return Moved(offset_, Coordinate(point.x + kToNearest), Coordinate(point.y + kToNearest));
}

PixelPoint ShapePlotter::OnSurface(PointXY point) const {
  return Moved(offset_, Coordinate(point.x), Coordinate(point.y));
}

}  // namespace duzevu
