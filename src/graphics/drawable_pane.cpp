/*
 * Gives a drawable its pixels: an Image that surfaces draw into, that locks lend out and that is
 * drawn through the mask onto other surfaces. A lock hands out either the image itself or a gd
 * buffer made from it. The buffer is shared by the open locks, copied back to the image at unlock
 * and freed when openLocks_ falls to zero. Each successful lock therefore needs its own unlock.
 */
#include "graphics/drawable_pane.h"

#include "base/errors.h"
#include "graphics/surfaces/graphics.h"
#include "platform/pictures/image_codecs.h"

namespace duzevu {

Counted<DrawablePane> DrawablePane::New(int64_t width, int64_t height, int32_t depth) {
  return New(Image::Filled(width, height, kWhitePixel), depth);
}

Counted<DrawablePane> DrawablePane::New(Image image, int32_t depth) {
  return Counted<DrawablePane>(image ? new DrawablePane(std::move(image), depth) : nullptr);
}

// The Pane base takes its size from `image` before image_ moves it away, since bases are built
// ahead of members.
DrawablePane::DrawablePane(Image image, int32_t depth)
    : Drawable(depth), Pane(RectOf({0, 0, image.Width(), image.Height()})), image_(std::move(image)) {}

Image DrawablePane::GetImageWithMask() {
  Image copy = image_.Clone();
  if (!copy || !GetMask()) return copy;
  copy.SetSavesAlpha(true);
  for (int32_t y = 0; y < Height(); ++y) {
    // Row y is read from both images side by side, which relies on CreateMask and SetMask making
    // the mask at the drawable's own size.
    std::span<Pixel> pixels = copy.Row(y), mask = GetMask()->GetImage()->Row(y);
    for (size_t x = 0; x < pixels.size(); ++x) {
      // The mask's red, 0 to 255, is halved to gd's alpha, 0 to 127, where 127 is fully
      // transparent: white 255 gives 127 and 128 gives 64. A black mask pixel leaves the picture's
      // pixel with the alpha it had.
      if (uint32_t hidden = RedOf(mask[x])) pixels[x] = WithAlpha(pixels[x], hidden >> 1);
    }
  }
  return copy;
}

Counted<Graphics> DrawablePane::getGraphics() { return Graphics::New(this); }

void DrawablePane::lockDescription(drawableDescription& description) {
  lockDescription(description, drawableDescription::kGdImage);
}

bool DrawablePane::lockDescription(drawableDescription& description, int32_t kind) {
  // The qualified call stays in the base class. An unqualified one would reach the one-argument
  // override above, which calls this method again, without end.
  Drawable::lockDescription(description);
  switch (kind) {
    case drawableDescription::kNothing: break;
    case drawableDescription::kGdImage: description.data = image_.get(); break;
    case drawableDescription::kGdBuffer:
      if (!gdBuffer_) gdBuffer_ = MakeGdBuffer(image_);
      if (!gdBuffer_) return false;
      description.data = gdBuffer_.get();
      break;
    default: return false;
  }
  description.kind = kind;
  // A lock of kNothing is counted although it answers false, so it is undone by an unlock. A
  // refused kind has returned earlier with only the reference taken.
  ++openLocks_;
  return kind != drawableDescription::kNothing;
}

void DrawablePane::unlockDescription() {
  if (gdBuffer_) ReadGdBuffer(gdBuffer_.get(), image_);
  if (openLocks_ > 0 && --openLocks_ == 0) gdBuffer_.reset();
  // This comes last because the reference may be the final one, and the object is then deleted.
  Drawable::unlockDescription();
}

void DrawablePane::PrimitiveDrawPiece(Graphics& surface, const Area& from, const Area& to) {
  Image* destination = surface.DestinationImage();
  if (destination) destination->DrawImage(image_, GetMask() ? GetMask()->GetImage() : nullptr, from, to);
}

int32_t RotateDrawablePane(Drawable* source, Drawable* destination, double radians) {
  if (Verify(source && destination && source != destination, "srcDP and dstDP and srcDP != dstDP")) {
    destination->GetImage()->SetToRotated(*source->GetImage(), radians);
  }
  return 1;
}

}  // namespace duzevu
