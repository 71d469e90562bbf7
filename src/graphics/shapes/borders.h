// The geometry of a wide border: an outline shifted to either side, with mitred joins.

#pragma once

#include "graphics/shapes/shapes.h"

namespace duzevu {

struct Segment {
  PointXY start, end;
};

// Shifted sideways: to the left of its direction, on the screen, for a positive distance.
Segment OffsetSegment(Segment segment, double distance);

// Each gives as many points as it is given. The last point of an arc's or a curve's outline is no part of the border
// and stays where it is. An arc's border ends along its radii; a curve's ends square.
Outline OffsetClosedOutline(const Outline& points, double distance);
Outline OffsetArcOutline(const Outline& points, double distance);
Outline OffsetCurveOutline(const Outline& points, double distance);

}  // namespace duzevu
