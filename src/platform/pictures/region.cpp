/*
 * Keeps a list of disjoint rectangles by cutting the area of each new one out of those already
 * there before appending it.
 */
#include "platform/pictures/region.h"

#include <utility>

namespace duzevu {

void Region::Add(const Rect& rect) {
  if (rect.IsEmpty()) return;
  Subtract(rect);
  rects_.push_back(rect);
}

void Region::Add(const Region& other) {
  if (&other == this) return;
  for (const Rect& rect : other.rects_) Add(rect);
}

void Region::Subtract(const Rect& hole) {
  for (const Rect& rect : std::exchange(rects_, {})) {
    Rect cut = Intersection(rect, hole);
    if (cut.IsEmpty()) {
      rects_.push_back(rect);
      continue;
    }
    // Pieces over and under the cut keep the full width: {0,0,10,10} less {2,3,5,6} leaves
    // {0,0,2,10}, {2,0,5,3}, {2,6,5,10} and {5,0,10,10}.
    Rect above = {rect.top, rect.left, cut.top, rect.right}, below = {cut.bottom, rect.left, rect.bottom, rect.right};
    Rect before = {cut.top, rect.left, cut.bottom, cut.left}, after = {cut.top, cut.right, cut.bottom, rect.right};
    for (const Rect& piece : {above, before, after, below}) {
      if (!piece.IsEmpty()) rects_.push_back(piece);
    }
  }
}

}  // namespace duzevu
