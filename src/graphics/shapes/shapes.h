// The instance records of the vector shapes, and their geometry. Sizes are pixels and angles radians, clockwise on the
// screen.

#pragma once

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "base/byte_order.h"
#include "core/objects/ref.h"
#include "duzevu/shapes.h"
#include "text/string.h"

namespace duzevu {

inline constexpr double kTurn = 2 * std::numbers::pi;

struct PointXY {
  PointXY operator+(PointXY other) const { return {x + other.x, y + other.y}; }
  PointXY operator-(PointXY other) const { return {x - other.x, y - other.y}; }
  PointXY operator*(double factor) const { return {x * factor, y * factor}; }
  double SquaredLength() const { return x * x + y * y; }

  double x, y;
};

// Turns points about (0, 0).
struct Turn {
  explicit Turn(double angle) : cosine(std::cos(angle)), sine(std::sin(angle)) {}
  PointXY operator()(PointXY p) const { return {cosine * p.x - sine * p.y, cosine * p.y + sine * p.x}; }

  double cosine, sine;
};

using Outline = std::vector<PointXY>;

// The most derived built-in class of a shape.
enum class ShapeKind : uint32_t {
  kPlain = FourCharCode("ob2D"),
  kRect = FourCharCode("rect"),
  kRoundRect = FourCharCode("roun"),
  kOval = FourCharCode("oval"),
  kArc = FourCharCode("arc "),
  kPixmap = FourCharCode("pix "),
  kString = FourCharCode("strn"),
  kCurve = FourCharCode("curv"),
  kGroup = FourCharCode("grup"),
  kFigure = FourCharCode("figr"),
};

// Each Copy...Properties takes the properties of another shape of its class, inherited ones included.
struct Object2D : RuntimeObject {
  PointXY Position() const { return {x, y}; }

  // Curves and groups have no frame of their own: these move their points and items, and ignore a scale of 0 or less.
  void SetXY(PointXY position);
  void SetScale(double newScale);
  void SetRotation(double newRotation);

  // The point relative to the shape's position, with its rotation and scale undone.
  PointXY TransformWorldToObject(PointXY point) const;

  void CopyObject2DProperties(const Object2D& other);

  ShapeKind kind;
  uint32_t fillColor, borderColor;
  double x, y, rotation, scale;
  double fill, border;  // opacities, 1 being full
  double borderWidth;   // before scaling
};

// Centred on its position.
struct RectShape : Object2D {
  PointXY HalfSize() const { return {width / 2, height / 2}; }
  // From the shape's own frame to the surface.
  Outline TransformPoints(Outline points) const;
  bool RectContains(PointXY point) const;
  Outline GetRectPolyPoints() const;
  void CopyRectShapeProperties(const RectShape& other);

  double width, height;
};

struct RoundRectShape : RectShape {
  bool HasCorners() const { return !(cornerWidth <= 0) && cornerHeight > 0; }
  // The size of the corner ovals, kept just below the shape's own.
  PointXY CornerSize() const;
  bool RoundRectContains(PointXY point) const;
  Outline GetRoundRectPolyPoints() const;
  void CopyRoundRectShapeProperties(const RoundRectShape& other);

  double cornerWidth, cornerHeight;
  int32_t segments;  // too few to make a shape means as many as its size needs, here and below
};

struct OvalShape : RectShape {
  bool OvalContains(PointXY point) const;
  Outline GetOvalPolyPoints() const;
  void CopyOvalShapeProperties(const OvalShape& other);

  int32_t segments;
};

struct ArcShape : OvalShape {
  bool ArcContains(PointXY point) const;
  // The arc, then the centre. Whole turns of the sweep are dropped.
  Outline GetArcPolyPoints() const;
  void CopyArcShapeProperties(const ArcShape& other);

  double startAngle, arcAngle;
};

struct PixmapShape : RectShape {
  bool PixmapContains(PointXY point) const { return RectContains(point); }
  void CopyPixmapShapeProperties(const PixmapShape& other);

  Ref<PictureObject> image;
  int32_t sourceLeft, sourceTop, sourceWidth, sourceHeight;
};

struct StringShape : Object2D {
  // Which part of the text lies at the shape's position. 0 also means the start, 5 the end.
  enum Alignment : int32_t { kStart = 1, kCentre = 2, kBaseline = 3, kEnd = 4 };

  void CopyStringShapeProperties(const StringShape& other);

  double textSize;
  string text, textFont;
  int32_t horizontalAlignment, verticalAlignment;
  uint8_t bold, italic, underline, textUnit;
};

// Runs from its position to (x2, y2), bent by `order` control points.
struct CurveShape : Object2D {
  PointXY End() const { return {x2, y2}; }
  // The point of a curve of order 1 or 2 for t from 0 to 1.
  PointXY PointAt(double t) const;

  void SetCurveXY(PointXY position);
  void SetCurveScale(double newScale);
  void SetCurveRotation(double newRotation);
  // The curve, then the middle of its chord.
  Outline GetCurvePolyPoints() const;
  // Leaves `segments` alone.
  void CopyCurveShapeProperties(const CurveShape& other);

  double x2, y2;
  PointXY controls[2];
  int32_t order;
  int32_t segments;
};

// Its position is only the point about which the items are scaled and rotated.
struct Group2D : Object2D {
  using ItemList = std::vector<Ref<Object2D>>;

  ItemList& Items() const { return *items; }

  // Calls `visit` for each item that is not Nil. A group may contain itself, so one that is being walked already is not
  // walked again; that gives false.
  template <class Visit>
  bool Walk(Visit visit) {
    if (std::exchange(isBeingWalked, true)) return false;
    for (const Ref<Object2D>& item : Items()) {
      if (item) visit(*item);
    }
    isBeingWalked = false;
    return true;
  }

  void SetGroupXY(PointXY position);
  void SetGroupScale(double newScale);
  void SetGroupRotation(double newRotation);

  std::unique_ptr<ItemList> items;
  bool isBeingWalked;
};

// Curves joined into one outline. It shares the record of a group, though to a program it is no Group2D.
struct FigureShape : Group2D {
  Outline GetFigurePolyPoints() const;
};

PointXY QuadBezierPoint(PointXY p0, PointXY control, PointXY p1, double t);
PointXY CubicBezierPoint(PointXY p0, PointXY control0, PointXY control1, PointXY p1, double t);

}  // namespace duzevu
