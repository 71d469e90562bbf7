// The record and class of Graphics, a program's handle on a drawing surface.

#pragma once

#include "core/definitions/definition.h"
#include "core/objects/ref.h"
#include "duzevu/graphics.h"
#include "graphics/surfaces/graphics.h"

namespace duzevu {

struct RuntimeGraphics : RuntimeObject {
  // The surface's pixel for a program's coordinates.
  PixelPoint At(int32_t x, int32_t y) const { return Moved(GetOffset(), x, y); }
  Area At(const Area& area) const;
  PixelPoint GetOffset() const { return surface->Offset(); }
  void PrepareForDrawing() {}

  // Of the result of Clip, which also has a size of its own. Its surface draws through the parent's, so it is declared
  // first and outlives that surface, as members go in the reverse of their order.
  Ref<RuntimeGraphics> parent;
  Counted<Graphics> surface;  // never null: the class has no constructor
  int32_t copies, firstPage, lastPage;
  int32_t width, height;
};

ObjectDefinition* GraphicsClass();

// Nil after raising.
Ref<RuntimeGraphics> NewGraphicsObject(Counted<Graphics> surface);

}  // namespace duzevu
