// Areas of any shape, for clipping and for the parts of a pane that need drawing.

#pragma once

#include <vector>

#include "platform/pictures/geometry.h"

namespace duzevu {

// An area of any shape, as a list of rectangles that do not overlap and are not empty.
class Region {
 public:
  Region() = default;
  explicit Region(const Rect& rect) { Add(rect); }

  const std::vector<Rect>& Rects() const { return rects_; }

  void Add(const Rect& rect);
  void Add(const Region& other);
  void Subtract(const Rect& hole);

 private:
  std::vector<Rect> rects_;
};

}  // namespace duzevu
