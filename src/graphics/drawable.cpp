/*
 * Keeps a drawable's reference count, its mask and the base form of its locks. Counted pointers
 * give up their reference through removeReference, which deletes the object at zero; a lock takes
 * a reference that unlockDescription gives back. Drawing the whole goes through DrawPiece to the
 * subclass's PrimitiveDrawPiece, and SetMask uses the same path to copy its source.
 */
#include "graphics/drawable.h"

#include "graphics/drawable_pane.h"
#include "graphics/surfaces/graphics.h"

namespace duzevu {

void DropReference::operator()(Drawable* drawable) const { drawable->removeReference(); }

void Drawable::removeReference() {
  if (--references_ > 0) return;
  // Closing runs before the delete, while the object is still whole: called from this class's
  // destructor, it would no longer reach a subclass's override.
  Closing();
  delete this;
}

Counted<Drawable> Drawable::getIndexedPage(int32_t) { return ShareDrawable(this); }

Counted<Graphics> Drawable::getGraphics() { return nullptr; }

void Drawable::lockDescription(drawableDescription& description) {
  addReference();
  auto [width, height] = getSize();
  description = {drawableDescription::kNothing, nullptr, width, height};
}

bool Drawable::lockDescription(drawableDescription& description, int32_t kind) {
  lockDescription(description);
  return description.kind == kind;
}

void Drawable::CreateMask() {
  auto [width, height] = getSize();
  if (!mask_) mask_ = DrawablePane::New(width, height);
}

void Drawable::SetMask(Drawable* source) {
  // The source may be the present mask.
  Counted<Drawable> old = std::move(mask_);
  // The move above has emptied mask_, so a null source leaves the drawable without a mask, and so
  // does a failure to make the pane below.
  if (!source) return;
  auto [width, height] = getSize();
  Counted<Drawable> mask = DrawablePane::New(width, height);
  if (!mask) return;
  Counted<Graphics> surface = mask->getGraphics();
  // The ground is laid first because `source` is drawn through its own mask, which may let parts
  // of it show.
  surface->FillRect(RectOf({0, 0, width, height}));
  source->Draw(*surface, {0, 0, width, height});
  mask_ = std::move(mask);
}

void Drawable::Draw(Graphics& surface, const Area& to) {
  auto [width, height] = getSize();
  DrawPiece(surface, {0, 0, width, height}, to);
}

}  // namespace duzevu
