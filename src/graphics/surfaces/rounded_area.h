// Ovals and rounded rectangles of any size. A surface keeps the sides of its own in 16 bits, which would squeeze a
// larger one into another shape; this one is drawn a row at a time as rectangles, which cutting to 16 bits leaves as
// they are.

#pragma once

#include "graphics/surfaces/graphics.h"

namespace duzevu {

// A rectangle with rounded corners, in the picture's coordinates. The pixels that it covers run from its left to its
// right edge and from its top to its bottom one, as a surface's do; an oval is one whose corners are as large as it is.
class RoundedArea {
 public:
  // Corners wider or higher than the rectangle are as wide or high as it, and negative ones are square.
  RoundedArea(const Area& area, int64_t cornerWidth, int64_t cornerHeight);
  // The edges may be any finite numbers.
  RoundedArea(double left, double top, double right, double bottom, double cornerWidth, double cornerHeight);

  // Whether a surface can take the rectangle.
  bool FitsRect() const;
  // Fills it, or frames it a pixel wide, within the rows of the surface's clip.
  void Draw(Graphics& surface, bool fill) const { DrawRows(surface, fill ? Hole::kNone : Hole::kInside, nullptr); }
  // Fills it but for what the other one covers.
  void DrawAround(Graphics& surface, const RoundedArea& hole) const { DrawRows(surface, Hole::kOther, &hole); }
  // The same, with edges moved out by so much, or in where it is negative; its corners grow or shrink alike.
  RoundedArea Grown(double by) const;

 private:
  struct Span {
    int64_t left, right;  // empty when left > right
  };

  enum class Hole { kNone, kInside, kOther };

  // Within a pixel of the columns from `first` to `last`.
  Span SpanAt(int64_t y, int64_t first, int64_t last) const;
  // kInside leaves out the pixels all of whose neighbours it covers too.
  void DrawRows(Graphics& surface, Hole hole, const RoundedArea* other) const;

  double left_, top_, right_, bottom_;
  double radiusX_, radiusY_;
};

}  // namespace duzevu
