// The classes of vector shapes that a picture's Objects can hold.

#pragma once

#include "core/definitions/definition.h"

namespace duzevu {

ObjectDefinition* Object2DClass();
ObjectDefinition* RectShapeClass();
ObjectDefinition* RoundRectShapeClass();
ObjectDefinition* OvalShapeClass();
ObjectDefinition* ArcShapeClass();
ObjectDefinition* PixmapShapeClass();
ObjectDefinition* StringShapeClass();
ObjectDefinition* CurveShapeClass();
ObjectDefinition* Group2DClass();
ObjectDefinition* FigureShapeClass();

}  // namespace duzevu
