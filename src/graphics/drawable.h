// The counted offscreen image behind every bitmap picture.

#pragma once

#include <optional>

#include "base/memory.h"
#include "graphics/counted.h"
#include "platform/pictures/image.h"

namespace duzevu {

// What a lock hands out.
struct FolderItemImp;

struct drawableDescription {
  enum Kind : int32_t {
    kNothing = 0,
    kGdBuffer = 9,  // see platform/pictures/image_codecs.h
    kGdImage = 10,  // a gdImageStruct
  };

  int32_t kind;
  void* data;
  int32_t width;
  int32_t height;
};

// Pixel memory on loan from a drawable.
struct PixelSurface {
  uint8_t* base;
  int32_t rowBytes;
  int32_t depth;
};

struct DrawableSize {
  int32_t width, height;
};

class Drawable : public purgableObject {
 public:
  static constexpr int32_t kDefaultResolution = 72;
  static constexpr int32_t kTrueColourDepth = 32;

  void addReference() { ++references_; }
  void removeReference();

  virtual DrawableSize getSize() const = 0;
  // The bits a pixel that were asked for or that the file had; the pixels themselves are always true colour.
  int32_t GetPictureDepth() const { return depth_; }
  // In dots an inch.
  int32_t GetHorizontalRes() const { return horizontalResolution_; }
  int32_t GetVerticalRes() const { return verticalResolution_; }
  void SetHorizontalRes(int32_t resolution) { horizontalResolution_ = resolution; }
  void SetVerticalRes(int32_t resolution) { verticalResolution_ = resolution; }

  // Every drawable is its own only page.
  int32_t getPageCount() const { return 1; }
  Counted<Drawable> getIndexedPage(int32_t index);

  virtual Image* GetImage() { return nullptr; }
  // A copy whose alpha comes from the mask.
  virtual Image GetImageWithMask() { return {}; }
  virtual std::optional<PixelSurface> GetPixelSurface() { return std::nullopt; }
  virtual void UnlockPixelSurface() {}
  // A new surface that draws into this drawable, or null.
  virtual Counted<Graphics> getGraphics();

  // A lock holds a reference until its unlock. So does one that answers false: unlock it when the kind asked for was
  // kNothing, and otherwise drop the reference.
  virtual void lockDescription(drawableDescription& description);
  virtual bool lockDescription(drawableDescription& description, int32_t kind);
  virtual void unlockDescription() { removeReference(); }

  // Writes a PNG or a JPEG by one of FolderItem's SaveAs codes; another code raises UnsupportedFormatException. A
  // failure answers false, with its reason in the item's LastErrorCode.
  virtual bool Save(FolderItemImp*, int32_t /*format*/, int32_t /*quality*/) { return false; }

  // Black shows the picture, white hides it. Null without a mask.
  Drawable* GetMask() const { return mask_.get(); }
  // Makes a white mask unless there is one.
  void CreateMask();
  // The mask becomes a copy of `source` at this drawable's size, or none.
  void SetMask(Drawable* source);

  // Copies a piece, or the whole, through the mask. The rectangle `to` is in the pixels of the surface's own image.
  void DrawPiece(Graphics& surface, const Area& from, const Area& to) { PrimitiveDrawPiece(surface, from, to); }
  void Draw(Graphics& surface, const Area& to);
  virtual void DrawPrimitive(Graphics& surface, const Rect& to, bool transparent) = 0;

  // Nothing is cached or loaded late, so there is nothing to give up or to fetch.
  bool purge() override { return false; }
  void ClearCache() {}
  virtual void ClearRGBSurfaceCache() {}
  virtual bool IsCacheable() const { return true; }
  virtual void Preload() {}
  virtual int32_t getGeneration() const { return 0; }

 protected:
  explicit Drawable(int32_t depth) : depth_(depth) {}
  ~Drawable() override = default;

  // The last reference has gone.
  virtual void Closing() {}
  virtual void PrimitiveDrawPiece(Graphics&, const Area& /*from*/, const Area& /*to*/) {}

 private:
  int32_t references_ = 1;
  int32_t horizontalResolution_ = kDefaultResolution;
  int32_t verticalResolution_ = kDefaultResolution;
  int32_t depth_;
  Counted<Drawable> mask_;
};

// One more reference to a drawable, or null.
template <class T>
Counted<T> ShareDrawable(T* drawable) {
  if (drawable) drawable->addReference();
  return Counted<T>(drawable);
}

}  // namespace duzevu
