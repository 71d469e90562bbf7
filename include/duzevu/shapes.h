// The vector shapes: Object2D and its nine subclasses. Angles are radians, clockwise on the screen. An index or an
// Order out of range raises OutOfBoundsException.

#ifndef DUZEVU_SHAPES_H
#define DUZEVU_SHAPES_H

#include "duzevu/pictures.h"

DUZEVU_OPAQUE(RectShape);
DUZEVU_OPAQUE(RoundRectShape);
DUZEVU_OPAQUE(OvalShape);
DUZEVU_OPAQUE(ArcShape);
DUZEVU_OPAQUE(PixmapShape);
DUZEVU_OPAQUE(StringShape);
DUZEVU_OPAQUE(CurveShape);
DUZEVU_OPAQUE(FigureShape);

// Registers the ten classes, which start-up does not.
DUZEVU_API void CreateObject2DClasses(void);

// The hooks of the classes.
DUZEVU_API void Object2DConstructor(Object2D* self);
DUZEVU_API void RectShapeConstructor(RectShape* self);
DUZEVU_API void RoundRectShapeConstructor(RoundRectShape* self);
DUZEVU_API void OvalShapeConstructor(OvalShape* self);
DUZEVU_API void ArcShapeConstructor(ArcShape* self);
DUZEVU_API void PixmapShapeConstructor(PixmapShape* self);
DUZEVU_API void PixmapShapeDestructor(PixmapShape* self);
DUZEVU_API void StringShapeConstructor(StringShape* self);
DUZEVU_API void StringShapeDestructor(StringShape* self);
DUZEVU_API void CurveShapeConstructor(CurveShape* self);
DUZEVU_API void Group2DConstructor(Group2D* self);
DUZEVU_API void Group2DDestructor(Group2D* self);
DUZEVU_API void FigureShapeConstructor(FigureShape* self);
DUZEVU_API void FigureShapeDestructor(FigureShape* self);

// Shows the whole of a bitmap at its own size; anything else gives an empty shape.
DUZEVU_API void PixmapShapeImageCtor(PixmapShape* self, PictureObject* image);

// A percentage that the field at that offset holds as a fraction.
DUZEVU_API double doublePercentGetter(RuntimeObject* object, intptr_t offset);
DUZEVU_API void doublePercentSetter(RuntimeObject* object, intptr_t offset, double percent);
// Setting X, Y, Scale or Rotation takes the points of a curve and the items of a group along.
DUZEVU_API void Object2DDoubleSetter(Object2D* self, intptr_t offset, double value);
// Stores the angle within one turn.
DUZEVU_API void ArcStartAngleSetter(ArcShape* self, intptr_t unused, double angle);

// Whether the point lies inside the rectangle, oval or wedge. Its edge is outside.
DUZEVU_API uint8_t RectShapeContains(RectShape* self, double x, double y);

// The Order, 0 to 2, is the number of control points in use; they have the indexes 0 and 1.
DUZEVU_API void CurveOrderSetter(CurveShape* self, intptr_t unused, int32_t order);
DUZEVU_API double CurveGetControlX(CurveShape* self, int32_t index);
DUZEVU_API double CurveGetControlY(CurveShape* self, int32_t index);
DUZEVU_API void CurveSetControlX(CurveShape* self, int32_t index, double x);
DUZEVU_API void CurveSetControlY(CurveShape* self, int32_t index, double y);

// The items of a Group2D or a FigureShape, from back to front. Nil items are kept and skipped.
DUZEVU_API int32_t Group2DCount(Group2D* self);
DUZEVU_API void Group2DAppend(Group2D* self, Object2D* item);
DUZEVU_API void Group2DInsert(Group2D* self, int32_t index, Object2D* item);
DUZEVU_API Object2D* Group2DGetItem(Group2D* self, int32_t index);
DUZEVU_API void Group2DSetItem(Group2D* self, int32_t index, Object2D* item);
DUZEVU_API void Group2DRemoveByIndex(Group2D* self, int32_t index);
// Removes its first occurrence, if there is one.
DUZEVU_API void Group2DRemoveByObject(Group2D* self, Object2D* item);

// Append a curve from (x1, y1) to (x2, y2) with no, one or two control points.
DUZEVU_API void FigureShapeAddLine(FigureShape* self, float x1, float y1, float x2, float y2);
DUZEVU_API void FigureShapeAddQuad(FigureShape* self, float x1, float y1, float x2, float y2, float cx1, float cy1);
DUZEVU_API void FigureShapeAddCubic(FigureShape* self, float x1, float y1, float x2, float y2, float cx1, float cy1,
                                    float cx2, float cy2);

#endif
