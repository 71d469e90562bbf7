// The pixels of pictures, for plug-ins.

#include "duzevu/plugin_pictures.h"
#include "graphics/drawable_pane.h"
#include "graphics/graphics_class.h"
#include "graphics/picture.h"

using namespace duzevu;

namespace {

static_assert(int{kPictureKindNone} == drawableDescription::kNothing &&
              int{kPictureKindGdBuffer} == drawableDescription::kGdBuffer &&
              int{kPictureKindGdImage} == drawableDescription::kGdImage);

// Where each channel lies among the bytes of a pixel.
struct PixelLayout {
  static constexpr int32_t kNoAlpha = -1;

  Pixel Read(const uint8_t* bytes) const {
    return WithAlpha(bytes[red] << 16 | bytes[green] << 8 | bytes[blue], alpha == kNoAlpha ? 0 : bytes[alpha]);
  }

  int32_t size, alpha, red, green, blue;
};

// From kPixelLayoutRGB on.
constexpr PixelLayout kLayouts[] = {
    {3, PixelLayout::kNoAlpha, 0, 1, 2}, {3, PixelLayout::kNoAlpha, 2, 1, 0}, {4, 0, 1, 2, 3}, {4, 3, 2, 1, 0}};

Drawable* PixelsOf(PictureObject* picture) { return picture ? picture->drawable.get() : nullptr; }

}  // namespace

PictureObject* ZADABuildPictureFromBuffer(int32_t width, int32_t height, int32_t layout, const void* buffer,
                                          int32_t rowBytes) {
  if (!buffer || layout < kPixelLayoutRGB || layout > kPixelLayoutBGRA) return nullptr;
  const PixelLayout& format = kLayouts[layout - kPixelLayoutRGB];
  if (int64_t{width} * format.size > rowBytes) return nullptr;
  Counted<DrawablePane> pixels = DrawablePane::New(width, height);
  if (!pixels) return nullptr;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* source = static_cast<const uint8_t*>(buffer) + int64_t{y} * rowBytes;
    for (Pixel& pixel : pixels->GetImage()->Row(y)) {
      pixel = format.Read(source);
      source += format.size;
    }
  }
  return PictureOn(std::move(pixels)).Detach();
}

uint8_t ZADALockPictureDescription(PictureObject* picture, KRVXpictureDescription* description, int32_t kind) {
  Drawable* pixels = PixelsOf(picture);
  if (!pixels || !description) return false;
  drawableDescription lock;
  if (!pixels->lockDescription(lock, kind) && kind != kPictureKindNone) {
    // A refused lock has taken its reference all the same, and no unlock will follow.
    pixels->removeReference();
    return false;
  }
  auto transparent = static_cast<uint8_t>(picture->transparent);
  *description = {lock.kind, lock.data, lock.width, lock.height, pixels->GetPictureDepth(), transparent};
  return true;
}

void lockPictureDescription(PictureObject* picture, KRVXpictureDescription* description) {
  ZADALockPictureDescription(picture, description, kPictureKindGdImage);
}

void unlockPictureDescription(PictureObject* picture) {
  if (Drawable* pixels = PixelsOf(picture)) pixels->unlockDescription();
}

PictureObject* ZADAGetPictureMask(PictureObject* picture, uint8_t create) {
  return picture ? pictureMaskGetter(picture, create) : nullptr;
}

void drawPicturePrimitive(PictureObject* picture, const KRVXrect* bounds, uint8_t transparent) {
  Drawable* pixels = PixelsOf(picture);
  if (!pixels || !picture->graphics || !bounds) return;
  Rect to = {bounds->top, bounds->left, bounds->bottom, bounds->right};
  pixels->DrawPrimitive(*picture->graphics->surface, to, transparent);
}

void ZADAPictureClearCache(PictureObject* picture) {
  if (Drawable* pixels = PixelsOf(picture)) pixels->ClearCache();
}

void* PluginCopyPictureCGImage(PictureObject*) { return nullptr; }
