// Copying, moving, scaling and rotating shapes, and finding whether they hold a point.

#include "graphics/shapes/shapes.h"

#include <algorithm>

namespace duzevu {
namespace {

bool IsRotated(const Object2D& shape) {
  constexpr double kNegligibleAngle = 1e-5;
  return std::abs(shape.rotation) > kNegligibleAngle;
}

Group2D* AsGroup(Object2D* shape) {
  return shape->kind == ShapeKind::kGroup || shape->kind == ShapeKind::kFigure ? static_cast<Group2D*>(shape) : nullptr;
}

CurveShape* AsCurve(Object2D* shape) {
  return shape->kind == ShapeKind::kCurve ? static_cast<CurveShape*>(shape) : nullptr;
}

void Place(Object2D& shape, PointXY position) {
  shape.x = position.x;
  shape.y = position.y;
}

// Applies `move` to every point but the start.
template <class Move>
void MovePoints(CurveShape& curve, Move move) {
  PointXY end = move(curve.End());
  curve.x2 = end.x;
  curve.y2 = end.y;
  for (PointXY& control : curve.controls) control = move(control);
}

bool IsInside(PointXY point, PointXY halfSize) {
  return std::abs(point.x) < halfSize.x && std::abs(point.y) < halfSize.y;
}

// The point as it lies once an oval of that size is stretched to a circle of its width.
PointXY OnCircle(PointXY point, PointXY size) { return {point.x, size.x * point.y / size.y}; }

bool IsInsideOval(PointXY point, PointXY size) { return OnCircle(point, size).SquaredLength() < size.x * size.x / 4; }

}  // namespace

// ---- Copying ----

void Object2D::CopyObject2DProperties(const Object2D& other) {
  Place(*this, other.Position());
  rotation = other.rotation;
  scale = other.scale;
  fill = other.fill;
  fillColor = other.fillColor;
  border = other.border;
  borderColor = other.borderColor;
  borderWidth = other.borderWidth;
}

void RectShape::CopyRectShapeProperties(const RectShape& other) {
  CopyObject2DProperties(other);
  width = other.width;
  height = other.height;
}

void RoundRectShape::CopyRoundRectShapeProperties(const RoundRectShape& other) {
  CopyRectShapeProperties(other);
  segments = other.segments;
  cornerWidth = other.cornerWidth;
  cornerHeight = other.cornerHeight;
}

void OvalShape::CopyOvalShapeProperties(const OvalShape& other) {
  CopyRectShapeProperties(other);
  segments = other.segments;
}

void ArcShape::CopyArcShapeProperties(const ArcShape& other) {
  CopyOvalShapeProperties(other);
  startAngle = other.startAngle;
  arcAngle = other.arcAngle;
}

void PixmapShape::CopyPixmapShapeProperties(const PixmapShape& other) {
  CopyRectShapeProperties(other);
  sourceLeft = other.sourceLeft;
  sourceTop = other.sourceTop;
  sourceWidth = other.sourceWidth;
  sourceHeight = other.sourceHeight;
  image = other.image;
}

void StringShape::CopyStringShapeProperties(const StringShape& other) {
  CopyObject2DProperties(other);
  text = other.text;
  textFont = other.textFont;
  textSize = other.textSize;
  textUnit = other.textUnit;
  bold = other.bold;
  italic = other.italic;
  underline = other.underline;
  horizontalAlignment = other.horizontalAlignment;
  verticalAlignment = other.verticalAlignment;
}

void CurveShape::CopyCurveShapeProperties(const CurveShape& other) {
  CopyObject2DProperties(other);
  x2 = other.x2;
  y2 = other.y2;
  order = other.order;
  std::ranges::copy(other.controls, controls);
}

// ---- Moving, scaling and rotating ----

void Object2D::SetXY(PointXY position) {
  if (Group2D* group = AsGroup(this)) return group->SetGroupXY(position);
  if (CurveShape* curve = AsCurve(this)) return curve->SetCurveXY(position);
  Place(*this, position);
}

void Object2D::SetScale(double newScale) {
  if (Group2D* group = AsGroup(this)) return group->SetGroupScale(newScale);
  if (CurveShape* curve = AsCurve(this)) return curve->SetCurveScale(newScale);
  scale = newScale;
}

void Object2D::SetRotation(double newRotation) {
  if (Group2D* group = AsGroup(this)) return group->SetGroupRotation(newRotation);
  if (CurveShape* curve = AsCurve(this)) return curve->SetCurveRotation(newRotation);
  rotation = newRotation;
}

void Group2D::SetGroupXY(PointXY position) {
  PointXY shift = position - Position();
  if (Walk([&](Object2D& item) { item.SetXY(item.Position() + shift); })) Place(*this, position);
}

void Group2D::SetGroupScale(double newScale) {
  if (!(newScale > 0)) return;
  double factor = newScale / scale;
  auto scaleItem = [&](Object2D& item) {
    item.SetXY(Position() + (item.Position() - Position()) * factor);
    item.SetScale(factor * item.scale);
  };
  if (Walk(scaleItem)) scale = newScale;
}

void Group2D::SetGroupRotation(double newRotation) {
  double angle = newRotation - rotation;
  auto rotateItem = [&, turn = Turn(angle)](Object2D& item) {
    item.SetXY(Position() + turn(item.Position() - Position()));
    item.SetRotation(angle + item.rotation);
  };
  if (Walk(rotateItem)) rotation = newRotation;
}

void CurveShape::SetCurveXY(PointXY position) {
  MovePoints(*this, [shift = position - Position()](PointXY point) { return point + shift; });
  Place(*this, position);
}

void CurveShape::SetCurveScale(double newScale) {
  if (!(newScale > 0)) return;
  MovePoints(*this, [&](PointXY point) { return Position() + (point - Position()) * (newScale / scale); });
  scale = newScale;
}

void CurveShape::SetCurveRotation(double newRotation) {
  Turn turn(newRotation - rotation);
  MovePoints(*this, [&](PointXY point) { return Position() + turn(point - Position()); });
  rotation = newRotation;
}

// ---- Frames and hit tests ----

PointXY Object2D::TransformWorldToObject(PointXY point) const {
  point = point - Position();
  return (IsRotated(*this) ? Turn(-rotation)(point) : point) * (1 / scale);
}

Outline RectShape::TransformPoints(Outline points) const {
  if (IsRotated(*this)) std::ranges::transform(points, points.begin(), Turn(rotation));
  for (PointXY& point : points) point = point * scale + Position();
  return points;
}

bool RectShape::RectContains(PointXY point) const { return IsInside(TransformWorldToObject(point), HalfSize()); }

bool OvalShape::OvalContains(PointXY point) const {
  return RectContains(point) && IsInsideOval(TransformWorldToObject(point), {width, height});
}

bool ArcShape::ArcContains(PointXY point) const {
  if (!OvalContains(point)) return false;
  PointXY onCircle = OnCircle(TransformWorldToObject(point), {width, height});
  double angle = std::atan2(onCircle.y, onCircle.x);
  double fromStart = (angle < 0 ? angle + kTurn : angle) - startAngle;
  if (arcAngle >= 0) return (fromStart < 0 ? fromStart + kTurn : fromStart) < arcAngle;
  return (fromStart > 0 ? fromStart - kTurn : fromStart) > arcAngle;
}

PointXY RoundRectShape::CornerSize() const {
  constexpr double kLeastStraightEdge = 0.01;
  return {std::min(width - kLeastStraightEdge, cornerWidth), std::min(height - kLeastStraightEdge, cornerHeight)};
}

bool RoundRectShape::RoundRectContains(PointXY point) const {
  if (!RectContains(point)) return false;
  if (!HasCorners()) return true;
  PointXY local = TransformWorldToObject(point), corner = CornerSize();
  PointXY fromCorner = PointXY{std::abs(local.x), std::abs(local.y)} - (HalfSize() - corner * 0.5);
  return fromCorner.x < 0 || fromCorner.y < 0 || IsInsideOval(fromCorner, corner);
}

}  // namespace duzevu
