// Cutting lines and polygons to a box in doubles, so that whatever crosses the box keeps its direction however far its
// ends lie. A drawing library can then be given coordinates small enough for its own arithmetic.

#pragma once

#include <span>
#include <vector>

namespace duzevu {

struct PlanePoint {
  double x, y;
};

struct Box {
  double left, top, right, bottom;

  bool Holds(PlanePoint point) const {
    return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
  }
};

// The part of a polygon that lies in the box. Where the polygon crosses a side, its outline runs along that side, which
// a filling rule sees as no area. Empty when nothing of it lies in the box.
std::vector<PlanePoint> CutPolygon(std::span<const PlanePoint> polygon, const Box& box);

// Moves the ends of a segment onto the box where they lie beyond it; false when no part of it lies in the box.
bool CutSegment(PlanePoint& from, PlanePoint& to, const Box& box);

}  // namespace duzevu
