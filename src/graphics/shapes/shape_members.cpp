// The hooks, accessors and methods of the shape classes.

#include <algorithm>

#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "core/exceptions/exception_classes.h"
#include "duzevu/exceptions.h"
#include "graphics/picture.h"
#include "graphics/shapes/shape_classes.h"
#include "graphics/shapes/shapes.h"

namespace duzevu {
namespace {

constexpr double kDefaultSize = 100;
// Taken from the array itself, so the checks on orders and indexes follow if its size changes.
constexpr size_t kControlPoints = std::extent_v<decltype(CurveShape::controls)>;

// False after raising.
bool CheckIndex(int32_t index, size_t count) {
  // Raising returns to the caller, so each user of this check has to skip its own work when it
  // gives false.
  bool inRange = index >= 0 && static_cast<size_t>(index) < count;
  if (!inRange) RaiseOutOfBoundsException();
  return inRange;
}

// The new curve has a scale of 1 and no rotation, whatever the figure has.
void AddCurve(FigureShape* figure, PointXY start, PointXY end, std::initializer_list<PointXY> controls) {
  // Gives up quietly when there is no new curve, leaving the figure as it was.
  auto curve = NewInstance<CurveShape>(CurveShapeClass());
  if (!curve) return;
  curve->x = start.x;
  curve->y = start.y;
  curve->x2 = end.x;
  curve->y2 = end.y;
  // The number of control points is the order: none for a line, one for a quadratic curve, two for
  // a cubic. The copy below has no check, so callers must not pass more than kControlPoints.
  curve->order = controls.size();
  std::ranges::copy(controls, curve->controls);
  Group2DAppend(figure, curve.get());
}

}  // namespace
}  // namespace duzevu

using namespace duzevu;

// ---- Hooks ----

void Object2DConstructor(Object2D* self) {
  // The kind decides how a shape is drawn and to which type it is cast. Each class sets its own,
  // so the hook of a class has to run after that of its superclass.
  self->kind = ShapeKind::kPlain;
  // The fill is a share, so 1 is fully opaque. The border's opacity is not set here.
  self->scale = self->fill = self->borderWidth = 1;
}

void RectShapeConstructor(RectShape* self) {
  self->kind = ShapeKind::kRect;
  self->width = self->height = kDefaultSize;
}

void RoundRectShapeConstructor(RoundRectShape* self) { self->kind = ShapeKind::kRoundRect; }

void OvalShapeConstructor(OvalShape* self) { self->kind = ShapeKind::kOval; }

void ArcShapeConstructor(ArcShape* self) {
  self->kind = ShapeKind::kArc;
  // A quarter of a turn.
  self->arcAngle = kTurn / 4;
}

void PixmapShapeConstructor(PixmapShape* self) {
  self->kind = ShapeKind::kPixmap;
  // Replaces the size that the rectangle's hook gave, so that a shape without a picture takes up
  // no room.
  self->width = self->height = 0;
}

void PixmapShapeImageCtor(PixmapShape* self, PictureObject* image) {
  // Comes before the test, so that a nil or empty image still leaves a proper pixmap shape of no
  // size.
  PixmapShapeConstructor(self);
  if (!image || !image->drawable) return;
  // The source covers the whole image and the shape takes the same size: an image of 64 by 48 is
  // drawn at 64 by 48 while the scale is 1.
  self->width = self->sourceWidth = image->width;
  self->height = self->sourceHeight = image->height;
  self->image = Ref(image);
}

void PixmapShapeDestructor(PixmapShape* self) { DestroyMembersLast(self); }

void StringShapeConstructor(StringShape* self) {
  self->kind = ShapeKind::kString;
  self->textFont = "System";
  self->textSize = 12;
  self->horizontalAlignment = StringShape::kCentre;
  self->verticalAlignment = StringShape::kBaseline;
}

void StringShapeDestructor(StringShape* self) { DestroyMembersLast(self); }

void CurveShapeConstructor(CurveShape* self) {
  self->kind = ShapeKind::kCurve;
  self->x2 = self->y2 = kDefaultSize;
  // The reverse of other shapes: a new curve shows as a line and fills nothing.
  self->fill = 0;
  self->border = 1;
}

void Group2DConstructor(Group2D* self) {
  self->kind = ShapeKind::kGroup;
  // The methods below work on this list, so it has to exist before any of them is called.
  self->items = std::make_unique<Group2D::ItemList>();
}

void Group2DDestructor(Group2D* self) { DestroyMembersLast(self); }

void FigureShapeConstructor(FigureShape* self) {
  // Called by hand because the figure's declared superclass is Object2D, whose hook makes no list.
  // It also sets the kind of a group, so the figure's own kind must be set after it.
  Group2DConstructor(self);
  self->kind = ShapeKind::kFigure;
}

void FigureShapeDestructor(FigureShape* self) { DestroyMembersLast(self); }

// ---- Properties ----

double doublePercentGetter(RuntimeObject* object, intptr_t offset) { return 100 * doubleGetter(object, offset); }

void doublePercentSetter(RuntimeObject* object, intptr_t offset, double percent) {
  // The inverse of the getter: 25 is stored as 0.25.
  doubleSetter(object, offset, 0.01 * percent);
}

// One setter serves several properties, and the offset tells which. SetXY takes both coordinates,
// so the one that does not change is passed along as it is.
void Object2DDoubleSetter(Object2D* self, intptr_t offset, double value) {
  if (offset == OffsetOf(&Object2D::x)) return self->SetXY({value, self->y});
  if (offset == OffsetOf(&Object2D::y)) return self->SetXY({self->x, value});
  if (offset == OffsetOf(&Object2D::scale)) return self->SetScale(value);
  if (offset == OffsetOf(&Object2D::rotation)) return self->SetRotation(value);
  doubleSetter(self, offset, value);
}

void ArcStartAngleSetter(ArcShape* self, intptr_t, double angle) {
  // The remainder keeps the sign of the angle, so a negative one gets a turn added: minus a
  // quarter becomes three quarters, and five quarters become one.
  double reduced = std::fmod(angle, kTurn);
  self->startAngle = reduced < 0 ? reduced + kTurn : reduced;
}

uint8_t RectShapeContains(RectShape* self, double x, double y) {
  // The casts rely on the kind that the constructor of each class set. A plain rectangle takes the
  // default.
  switch (self->kind) {
    case ShapeKind::kOval: return static_cast<OvalShape*>(self)->OvalContains({x, y});
    case ShapeKind::kArc: return static_cast<ArcShape*>(self)->ArcContains({x, y});
    case ShapeKind::kRoundRect: return static_cast<RoundRectShape*>(self)->RoundRectContains({x, y});
    case ShapeKind::kPixmap: return static_cast<PixmapShape*>(self)->PixmapContains({x, y});
    default: return self->RectContains({x, y});
  }
}

// ---- Curves ----

void CurveOrderSetter(CurveShape* self, intptr_t, int32_t order) {
  // One more than the number of points, because an order equal to that number is valid too. An
  // order out of range raises and leaves the old one in place.
  if (CheckIndex(order, kControlPoints + 1)) self->order = order;
}

double CurveGetControlX(CurveShape* self, int32_t index) {
  // The index is checked against the whole array, not the order, so points beyond the current
  // order can be read and set as well. Out of range this raises and gives 0.
  return CheckIndex(index, kControlPoints) ? self->controls[index].x : 0;
}

double CurveGetControlY(CurveShape* self, int32_t index) {
  return CheckIndex(index, kControlPoints) ? self->controls[index].y : 0;
}

void CurveSetControlX(CurveShape* self, int32_t index, double x) {
  if (CheckIndex(index, kControlPoints)) self->controls[index].x = x;
}

void CurveSetControlY(CurveShape* self, int32_t index, double y) {
  if (CheckIndex(index, kControlPoints)) self->controls[index].y = y;
}

// ---- Groups and figures ----

int32_t Group2DCount(Group2D* self) { return self->Items().size(); }

// A program that adds the same shape again and again can fill memory with the list alone.
void Group2DAppend(Group2D* self, Object2D* item) {
  WithMemory([&] { self->Items().emplace_back(item); });
}

void Group2DInsert(Group2D* self, int32_t index, Object2D* item) {
  auto& items = self->Items();
  // An index equal to the count is allowed and adds at the end: a list of 3 accepts 0 to 3.
  if (CheckIndex(index, items.size() + 1)) WithMemory([&] { items.emplace(items.begin() + index, item); });
}

Object2D* Group2DGetItem(Group2D* self, int32_t index) {
  // The program gets a reference of its own, so the item outlives its removal from the group. A
  // wrong index raises and gives nil.
  return CheckIndex(index, self->Items().size()) ? Retained(self->Items()[index]) : nullptr;
}

void Group2DSetItem(Group2D* self, int32_t index, Object2D* item) {
  if (CheckIndex(index, self->Items().size())) self->Items()[index] = Ref(item);
}

void Group2DRemoveByIndex(Group2D* self, int32_t index) {
  auto& items = self->Items();
  if (!CheckIndex(index, items.size())) return;
  // The item's destructor may come back to the group, so it runs once the list is in order.
  Ref<Object2D> removed = std::move(items[index]);
  items.erase(items.begin() + index);
}

void Group2DRemoveByObject(Group2D* self, Object2D* item) {
  auto& items = self->Items();
  // Compares identity, not contents, and finds the first match only: removing a from a, b, a
  // leaves b, a. A shape that is not in the list is ignored without an exception.
  auto found = std::ranges::find(items, item, &Ref<Object2D>::get);
  if (found != items.end()) Group2DRemoveByIndex(self, found - items.begin());
}

void FigureShapeAddLine(FigureShape* self, float x1, float y1, float x2, float y2) {
  // Without control points the order is 0, which makes the curve a straight line.
  AddCurve(self, {x1, y1}, {x2, y2}, {});
}

void FigureShapeAddQuad(FigureShape* self, float x1, float y1, float x2, float y2, float cx1, float cy1) {
  AddCurve(self, {x1, y1}, {x2, y2}, {{cx1, cy1}});
}

void FigureShapeAddCubic(FigureShape* self, float x1, float y1, float x2, float y2, float cx1, float cy1, float cx2,
                         float cy2) {
  // The control points keep the order of the arguments: the first becomes index 0 and the second
  // index 1.
  AddCurve(self, {x1, y1}, {x2, y2}, {{cx1, cy1}, {cx2, cy2}});
}
