/*
 * Shifts outlines sideways by moving each segment along its normal and taking the points where
 * neighbouring shifted segments cross. AppendJoins does the walk, and the three outline functions
 * differ in how they begin and finish it. The arc and curve versions rely on the last point being
 * an extra one, with the end of the line itself just before it.
 */
#include "graphics/shapes/borders.h"

namespace duzevu {
namespace {

// Where the lines through the segments cross; parallel ones meet at the end of the second.
PointXY MeetingPoint(Segment a, Segment b) {
  constexpr double kParallel = 1e-10;
  PointXY alongA = a.end - a.start, alongB = b.end - b.start, apart = a.start - b.start;
  double cross = alongA.x * alongB.y - alongA.y * alongB.x;
  if (std::abs(cross) < kParallel) return b.end;
  // The crossing may lie beyond both segments. For (0,0)-(1,0) and (3,-1)-(3,1) the cross is 2 and
  // the factor 6 / 2 = 3, giving (3,0).
  return a.start + alongA * ((apart.y * alongB.x - apart.x * alongB.y) / cross);
}

// Appends the joins at the points from `first` up to `end`, and returns the last shifted segment.
Segment AppendJoins(Outline& joins, Segment previous, const Outline& points, size_t first, size_t end,
                    double distance) {
  for (size_t i = first; i < end; ++i) {
    Segment current = OffsetSegment({points[i], points[(i + 1) % points.size()]}, distance);
    joins.push_back(MeetingPoint(previous, current));
    previous = current;
  }
  return previous;
}

}  // namespace

Segment OffsetSegment(Segment segment, double distance) {
  PointXY along = segment.end - segment.start;
  double length = std::sqrt(along.SquaredLength());
  // For (0,0) to (10,0) and distance 2 the shift is (0,-10) * 0.2 = (0,-2), which is up on the
  // screen.
  PointXY shift = length == 0 ? PointXY{2 * distance, -distance} : PointXY{along.y, -along.x} * (distance / length);
  return {segment.start + shift, segment.end + shift};
}

Outline OffsetClosedOutline(const Outline& points, double distance) {
  Outline joins;
  // Starting from the segment that closes the outline puts the first join at the first point. The
  // outline must not be empty.
  AppendJoins(joins, OffsetSegment({points.back(), points.front()}, distance), points, 0, points.size(), distance);
  return joins;
}

Outline OffsetArcOutline(const Outline& points, double distance) {
  size_t arcEnd = points.size() - 2;
  PointXY centre = points.back();
  Outline joins;
  // The radii are passed unshifted, so the border's ends slide along them.
  Segment last = AppendJoins(joins, {centre, points.front()}, points, 0, arcEnd, distance);
  joins.insert(joins.end(), {MeetingPoint(last, {points[arcEnd], centre}), centre});
  return joins;
}

Outline OffsetCurveOutline(const Outline& points, double distance) {
  Segment first = OffsetSegment({points[0], points[1]}, distance);
  Outline joins = {first.start};
  Segment last = AppendJoins(joins, first, points, 1, points.size() - 2, distance);
  joins.insert(joins.end(), {last.end, points.back()});
  return joins;
}

}  // namespace duzevu
