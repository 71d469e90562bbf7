// The drawable that owns an image, which pictures and surfaces draw into.

#pragma once

#include "graphics/drawable.h"
#include "panes/pane.h"

namespace duzevu {

// The drawable that owns an Image. It is a Pane as well, so that a surface can be made on it.
class DrawablePane final : public Drawable, public Pane {
 public:
  // A white one; null when the image cannot be made.
  static Counted<DrawablePane> New(int64_t width, int64_t height, int32_t depth = kTrueColourDepth);
  // Null when `image` holds nothing, so every DrawablePane has an image.
  static Counted<DrawablePane> New(Image image, int32_t depth);

  DrawableSize getSize() const override { return {Width(), Height()}; }
  Image* GetImage() override { return &image_; }
  Image GetImageWithMask() override;
  Counted<Graphics> getGraphics() override;
  using Pane::getGraphics;

  // Without a kind the lock gives the image itself. What is written into a gd buffer reaches the image at each unlock,
  // and the buffer lasts until the outermost one.
  void lockDescription(drawableDescription& description) override;
  bool lockDescription(drawableDescription& description, int32_t kind) override;
  void unlockDescription() override;

  // The image is encoded whole before the file is touched, so a failed encode leaves the file as it was.
  bool Save(FolderItemImp* file, int32_t format, int32_t quality) override;

  void DrawPrimitive(Graphics&, const Rect&, bool) override {}
  int32_t getGeneration() const override { return generation_; }

  bool IsDrawablePane() const override { return true; }
  void EstablishDrawingSurface() override { ++generation_; }

 private:
  DrawablePane(Image image, int32_t depth);

  void PrimitiveDrawPiece(Graphics& surface, const Area& from, const Area& to) override;

  Image image_;
  HeapBlock<uint8_t> gdBuffer_;
  int32_t openLocks_ = 0;
  int32_t generation_ = 0;
};

// Fills one drawable with another, turned counter-clockwise about the centre; the corners are white. The result is
// always 1. A missing drawable, or the same one twice, is reported.
int32_t RotateDrawablePane(Drawable* source, Drawable* destination, double radians);

}  // namespace duzevu
