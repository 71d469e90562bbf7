/*
 * Cuts a shape against the four sides of a box in turn, each step working on what the last one
 * left. A side reaches its coordinates through member pointers, so the same code serves upright
 * and level sides. A point exactly on a limit counts as inside.
 */
#include "platform/pictures/cutting.h"

#include <array>

namespace duzevu {
namespace {

// One side of a box: the points whose coordinate on that axis lies on the limit's side are kept.
struct Side {
  double PlanePoint::*along;
  double PlanePoint::*across;
  double limit;
  bool keepsBelow;

  bool Keeps(const PlanePoint& point) const { return keepsBelow ? point.*along <= limit : point.*along >= limit; }
  PlanePoint Crossing(const PlanePoint& from, const PlanePoint& to) const {
    // Both callers come here only when one end is kept and the other is not, so the two
    // coordinates differ and the divisor is not 0. From (0, 0) to (10, 5) with x limited to 4, the
    // share is 0.4 and y becomes 2.
    double share = (limit - from.*along) / (to.*along - from.*along);
    PlanePoint crossing;
    // Takes the limit itself, so that rounding cannot put the point just outside.
    crossing.*along = limit;
    crossing.*across = from.*across + share * (to.*across - from.*across);
    return crossing;
  }
};

std::array<Side, 4> SidesOf(const Box& box) {
  return {{{&PlanePoint::x, &PlanePoint::y, box.left, false},
           {&PlanePoint::x, &PlanePoint::y, box.right, true},
           {&PlanePoint::y, &PlanePoint::x, box.top, false},
           {&PlanePoint::y, &PlanePoint::x, box.bottom, true}}};
}

}  // namespace

std::vector<PlanePoint> CutPolygon(std::span<const PlanePoint> polygon, const Box& box) {
  std::vector<PlanePoint> kept(polygon.begin(), polygon.end()), cut;
  for (const Side& side : SidesOf(box)) {
    cut.clear();
    for (size_t i = 0; i < kept.size(); ++i) {
      // The remainder joins the last corner to the first, which closes the outline.
      const PlanePoint &from = kept[i], &to = kept[(i + 1) % kept.size()];
      if (side.Keeps(from)) cut.push_back(from);
      // Follows the kept corner, so the outline stays in order. An edge that enters adds just its
      // crossing here; its far end is added on its own turn.
      if (side.Keeps(from) != side.Keeps(to)) cut.push_back(side.Crossing(from, to));
    }
    std::swap(kept, cut);
  }
  return kept;
}

bool CutSegment(PlanePoint& from, PlanePoint& to, const Box& box) {
  for (const Side& side : SidesOf(box)) {
    bool keepsFrom = side.Keeps(from), keepsTo = side.Keeps(to);
    if (!keepsFrom && !keepsTo) return false;
    // Later sides test the shortened segment, which is how one that passes outside a corner gets
    // refused. The ends may therefore have moved even when the result is false.
    if (keepsFrom != keepsTo) (keepsFrom ? to : from) = side.Crossing(from, to);
  }
  return true;
}

}  // namespace duzevu
