// The record and classes of Picture and RGBSurface. A picture is either pixels, through its drawable, or a group of
// vector shapes, or both.

#pragma once

#include "core/definitions/definition.h"
#include "core/objects/ref.h"
#include "duzevu/pictures.h"
#include "graphics/drawable.h"

namespace duzevu {

struct PictureObject : RuntimeObject {
  int32_t transparent;
  Counted<Drawable> drawable;     // null for a vector picture
  Ref<RuntimeGraphics> graphics;  // made on first use
  Ref<PictureObject> mask;        // on the drawable's mask; made on first use
  int32_t width, height;
  Ref<Group2D> objects;
};

ObjectDefinition* PictureClass();
ObjectDefinition* RGBSurfaceClass();

// A new picture that holds the drawable. Nil without a drawable, and after raising.
Ref<PictureObject> PictureOn(Counted<Drawable> drawable);

}  // namespace duzevu
