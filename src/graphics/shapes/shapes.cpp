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

namespace {

// What a group passes on to each of its items, and they to theirs.
enum class Change { kMove, kScale, kRotate };

// A group whose items are being changed. Groups may nest deeper than a thread's stack has room for calls, so the
// walks keep a stack of their own; each item changes exactly as a call of SetXY, SetScale or SetRotation on it would.
struct GroupWalk {
  Group2D* group;
  Change change;
  PointXY position;  // a moved group's new position
  PointXY shift;     // by which a move moves each item
  double value;      // the group's new scale or rotation
  double factor;     // by which a scaling stretches the items' distances and scales
  double angle;      // by which a rotation turns the items
  Turn turn;
  size_t next = 0;
  bool itemPlaced = false;  // the item at `next` has been placed, and its scale or rotation is still to be set
};

// Changes a shape that is no group at once; starts the walk of a group, unless it is being walked already.
void Begin(std::vector<GroupWalk>& walks, Object2D& shape, Change change, PointXY position, double value) {
  Group2D* group = AsGroup(&shape);
  if (!group) {
    if (change == Change::kMove) return shape.SetXY(position);
    return change == Change::kScale ? shape.SetScale(value) : shape.SetRotation(value);
  }
  if (change == Change::kScale && !(value > 0)) return;
  double factor = change == Change::kScale ? value / group->scale : 1;
  double angle = change == Change::kRotate ? value - group->rotation : 0;
  if (std::exchange(group->isBeingWalked, true)) return;
  walks.push_back({group, change, position, position - group->Position(), value, factor, angle, Turn(angle)});
}

void Finish(const GroupWalk& walk) {
  Group2D& group = *walk.group;
  group.isBeingWalked = false;
  switch (walk.change) {
    case Change::kMove: return Place(group, walk.position);
    case Change::kScale: group.scale = walk.value; return;
    case Change::kRotate: group.rotation = walk.value; return;
  }
}

void ChangeGroup(Group2D& group, Change change, PointXY position, double value) {
  std::vector<GroupWalk> walks;
  Begin(walks, group, change, position, value);
  while (!walks.empty()) {
    // Begin may add a walk, and so move this one.
    GroupWalk& walk = walks.back();
    if (walk.next == walk.group->Items().size()) {
      Finish(walk);
      walks.pop_back();
      continue;
    }
    Object2D* item = walk.group->Items()[walk.next].get();
    PointXY centre = walk.group->Position();
    if (!item) {
      ++walk.next;
    } else if (walk.change == Change::kMove) {
      ++walk.next;
      Begin(walks, *item, Change::kMove, item->Position() + walk.shift, 0);
    } else if (!walk.itemPlaced) {
      walk.itemPlaced = true;
      PointXY offset = item->Position() - centre;
      Begin(walks, *item, Change::kMove,
            centre + (walk.change == Change::kScale ? offset * walk.factor : walk.turn(offset)), 0);
    } else {
      walk.itemPlaced = false;
      ++walk.next;
      double setting = walk.change == Change::kScale ? walk.factor * item->scale : walk.angle + item->rotation;
      Begin(walks, *item, walk.change, {}, setting);
    }
  }
}

}  // namespace

void Group2D::SetGroupXY(PointXY position) { ChangeGroup(*this, Change::kMove, position, 0); }

void Group2D::SetGroupScale(double newScale) { ChangeGroup(*this, Change::kScale, {}, newScale); }

void Group2D::SetGroupRotation(double newRotation) { ChangeGroup(*this, Change::kRotate, {}, newRotation); }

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
