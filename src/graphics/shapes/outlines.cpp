// The polygons from which shapes are drawn.

#include <algorithm>

#include "graphics/coordinates.h"
#include "graphics/shapes/shapes.h"

namespace duzevu {
namespace {

constexpr int32_t kMostSegments = 1024;

// The segments for an oval whose width and height add up to `extent`. A wide border shows corners sooner.
int32_t SegmentsForOval(const Object2D& shape, double extent, int32_t least) {
  constexpr double kSegmentsPerPixel = 0.2;
  // An extent of 200 at scale 1 gives 40 segments; a border of 10 multiplies that by 5, to 200.
  double forBorder = shape.borderWidth >= 2 ? shape.borderWidth * 0.5 : 1;
  return std::clamp(Coordinate(extent * shape.scale * forBorder * kSegmentsPerPixel), least, kMostSegments);
}

int32_t SegmentsForOval(const OvalShape& oval) {
  constexpr int32_t kLeastSegments = 8;
  return SegmentsForOval(oval, std::abs(oval.width) + std::abs(oval.height), kLeastSegments);
}

int32_t SegmentsForCurve(const CurveShape& curve) {
  constexpr int32_t kLeast = 3, kMost = 512;
  constexpr double kSegmentsPerPixel = 0.1;
  if (curve.segments >= kLeast) return std::min(curve.segments, kMost);
  // The length is only an estimate, the root of the summed squares. A chord of 200 with arms of
  // 100 and 200 gives 300, or 30 segments at scale 1. With order 1 there is one control point, so
  // its arm counts twice.
  PointXY chord = curve.End() - curve.Position(), firstArm = curve.controls[0] - curve.Position();
  PointXY lastArm = curve.order == 1 ? firstArm : curve.controls[1] - curve.End();
  double length = std::sqrt(chord.SquaredLength() + firstArm.SquaredLength() + lastArm.SquaredLength());
  return std::clamp(Coordinate(length * curve.scale * kSegmentsPerPixel), kLeast, kMost);
}

void AppendArc(Outline& points, PointXY centre, PointXY radii, double start, double step, int32_t count) {
  // This counts points, not segments: an open arc of n segments needs n + 1, a closed oval n.
  for (int32_t i = 0; i < count; ++i) {
    double angle = start + i * step;
    points.push_back(centre + PointXY{radii.x * std::cos(angle), radii.y * std::sin(angle)});
  }
}

// All but its start.
void AppendCurve(Outline& points, const CurveShape& curve, int32_t segments) {
  // The start is left out so that a figure can chain curves without repeating their joints.
  if (curve.order == 0) return points.push_back(curve.End());
  for (int32_t i = 1; i <= segments; ++i) points.push_back(curve.PointAt(i * (1.0 / segments)));
}

bool Coincide(PointXY a, PointXY b) {
  constexpr double kTolerance = 1e-12;
  return std::abs(a.x - b.x) < kTolerance && std::abs(a.y - b.y) < kTolerance;
}

}  // namespace

PointXY QuadBezierPoint(PointXY p0, PointXY control, PointXY p1, double t) {
  double u = 1 - t;
  return p0 * (u * u) + control * (2 * u * t) + p1 * (t * t);
}

PointXY CubicBezierPoint(PointXY p0, PointXY control0, PointXY control1, PointXY p1, double t) {
  double u = 1 - t;
  return p0 * (u * u * u) + control0 * (3 * u * u * t) + control1 * (3 * u * t * t) + p1 * (t * t * t);
}

PointXY CurveShape::PointAt(double t) const {
  // Callers treat order 0 as a straight line beforehand; here it would be taken for a cubic.
  return order == 1 ? QuadBezierPoint(Position(), controls[0], End(), t)
                    : CubicBezierPoint(Position(), controls[0], controls[1], End(), t);
}

Outline RectShape::GetRectPolyPoints() const {
  auto [right, bottom] = HalfSize();
  return TransformPoints({{right, bottom}, {-right, bottom}, {-right, -bottom}, {right, -bottom}});
}

Outline RoundRectShape::GetRoundRectPolyPoints() const {
  constexpr int32_t kCorners = 4;
  if (!HasCorners()) return GetRectPolyPoints();
  PointXY corner = CornerSize(), radii = corner * 0.5;
  int32_t count =
      segments >= kCorners ? std::min(segments, kMostSegments) : SegmentsForOval(*this, corner.x + corner.y, kCorners);
  // Rounded up so that the corners match: 10 segments become 3 per corner, 12 in all, on 16
  // points.
  int32_t perCorner = (count + kCorners - 1) / kCorners;
  auto [right, bottom] = HalfSize() - radii;
  // Centre i must be the corner that the quarter turn starting at i quarters faces, so this order
  // is tied to the start angle below.
  const PointXY centres[kCorners] = {{right, bottom}, {-right, bottom}, {-right, -bottom}, {right, -bottom}};
  Outline points;
  points.reserve(kCorners * (perCorner + 1));
  for (int32_t i = 0; i < kCorners; ++i) {
    AppendArc(points, centres[i], radii, i * kTurn / kCorners, kTurn / (kCorners * perCorner), perCorner + 1);
  }
  return TransformPoints(std::move(points));
}

Outline OvalShape::GetOvalPolyPoints() const {
  int32_t count = segments > 2 ? std::min(segments, kMostSegments) : SegmentsForOval(*this);
  Outline points;
  points.reserve(count);
  AppendArc(points, {}, HalfSize(), 0, kTurn / count, count);
  return TransformPoints(std::move(points));
}

Outline ArcShape::GetArcPolyPoints() const {
  double sweep = std::fmod(arcAngle, kTurn);
  // The segments are those of a full turn, so 40 with a quarter turn gives 10. A share below 1
  // falls back to a count from the oval's size.
  int32_t share = Coordinate(segments * sweep / kTurn);
  int32_t count = share >= 1 ? std::min(share, kMostSegments) : SegmentsForOval(*this);
  Outline points;
  points.reserve(count + 2);
  AppendArc(points, {}, HalfSize(), startAngle, sweep / count, count + 1);
  // The centre goes last, where OffsetArcOutline expects it.
  points.push_back({});
  return TransformPoints(std::move(points));
}

Outline CurveShape::GetCurvePolyPoints() const {
  int32_t count = order == 0 ? 1 : SegmentsForCurve(*this);
  Outline points;
  points.reserve(count + 2);
  points.push_back(Position());
  AppendCurve(points, *this, count);
  // The middle of the chord goes last, where OffsetCurveOutline expects a point that it leaves
  // unshifted.
  points.push_back((Position() + End()) * 0.5);
  return points;
}

Outline FigureShape::GetFigurePolyPoints() const {
  constexpr int32_t kLeastSegments = 2;
  std::vector<const CurveShape*> curves;
  for (const Ref<Object2D>& item : Items()) {
    if (item && item->kind == ShapeKind::kCurve) curves.push_back(static_cast<CurveShape*>(item.get()));
  }
  int32_t bent = std::ranges::count_if(curves, &CurveShape::order);
  // Bent curves share 1024 segments, so with 10 of them each may have 102. Straight lines are not
  // counted, and the test keeps a figure made only of those from dividing by zero.
  int32_t share = std::max(bent > 0 ? kMostSegments / bent : 0, kLeastSegments);

  Outline points;
  PointXY last = {};
  for (const CurveShape* curve : curves) {
    // A joint shared with the previous curve is added once. After a gap the new start is added
    // too, so a straight edge bridges it.
    if (points.empty() || !Coincide(curve->Position(), last)) points.push_back(curve->Position());
    AppendCurve(points, *curve, curve->segments >= kLeastSegments ? std::min(curve->segments, share) : share);
    last = curve->End();
  }
  // A figure that ends where it began would otherwise hold its first point twice.
  if (points.size() >= 2 && Coincide(points.front(), last)) points.pop_back();
  return points;
}

}  // namespace duzevu
