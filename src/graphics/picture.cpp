/*
 * Makes pictures that are either a bitmap or a group of shapes, and answers the calls a program
 * makes on them. SetUp decides which kind a picture becomes, and later calls test the drawable to
 * tell the two apart. Graphics and mask objects are wrapped around the drawable on demand and kept
 * in the picture, so Empty has to drop them together with it. Objects returned as raw pointers
 * carry a reference for the caller.
 */
#include "graphics/picture.h"

#include <cstring>

#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "core/exceptions/exception_classes.h"
#include "core/names.h"
#include "graphics/drawable_pane.h"
#include "graphics/graphics_class.h"
#include "graphics/shapes/shape_classes.h"
#include "graphics/shapes/shapes.h"

namespace duzevu {
namespace {

// A Graphics object that the program still holds keeps the pixels alive, but no longer has a size.
void Empty(PictureObject* picture) {
  picture->mask = nullptr;
  // The surface is reached through the graphics reference, so it must be detached before that
  // reference is cleared.
  if (picture->graphics) picture->graphics->surface->DetachFromPane();
  picture->graphics = nullptr;
  picture->drawable.reset();
  picture->objects = nullptr;
}

// False when the bitmap cannot be made.
bool SetUp(PictureObject* picture, int32_t width, int32_t height, int32_t depth) {
  // A second constructor call on one object would otherwise keep the graphics, mask or shapes of
  // its earlier contents.
  Empty(picture);
  picture->width = width;
  picture->height = height;
  // Depth 0 gives a group and no drawable, while depth 32 asks for a pane. When the pane cannot be
  // made, both stay null and the size getters answer 0 despite the width and height stored above.
  if (depth < 1) {
    picture->objects = NewInstance<Group2D>(Group2DClass());
    return true;
  }
  picture->drawable = DrawablePane::New(width, height, depth);
  return picture->drawable != nullptr;
}

// The drawable must not be null here. The mask gets a PictureObject of its own, which replaces the
// one held before.
void WrapMask(PictureObject* picture) { picture->mask = PictureOn(ShareDrawable(picture->drawable->GetMask())); }

// The picture itself when its pixels are all there is to it, else a bitmap of how it looks on white.
Ref<PictureObject> Flattened(PictureObject* picture) {
  Drawable* drawable = picture->drawable.get();
  bool hasShapes = picture->objects && !picture->objects->Items().empty();
  if (drawable && drawable->GetImage() && !picture->mask && !hasShapes) return Ref(picture);
  auto flat = Adopt(newPicture(pictureWidthGetter(picture), pictureHeightGetter(picture), Drawable::kTrueColourDepth));
  // pictureGraphicsGetter accepts null, so a failed newPicture skips the drawing and comes back as
  // null.
  if (auto graphics = Adopt(pictureGraphicsGetter(flat.get()))) {
    constexpr int32_t kWhole = kPictureSizeOmitted;
    RuntimeGraphicsDrawPicture(graphics.get(), picture, 0, 0, kWhole, kWhole, 0, 0, kWhole, kWhole);
  }
  return flat;
}

}  // namespace

ObjectDefinition* PictureClass() {
  return DefineClass<PictureObject>("Picture", [](auto& table) {
    table.Finalizer(LINK(RuntimePictureDestructor));
    table.Property("Width", integerType, LINK(pictureWidthGetter));
    table.Property("Height", integerType, LINK(pictureHeightGetter));
    table.Property("Graphics", GraphicsClass, LINK(pictureGraphicsGetter));
    table.Field("Objects", Group2DClass, &PictureObject::objects);
    table.Property("Transparent", integerType, LINK(pictureTransparentGetter), LINK(pictureTransparentSetter));
    table.Property("RGBSurface", RGBSurfaceClass, LINK(pictureRGBSurfaceGetter));
    table.Property("ImageCount", integerType, LINK(pictureImageCountGetter));
    table.Property("Depth", integerType, LINK(pictureDepthGetter));
    table.Property("HorizontalResolution", integerType, LINK(pictureHorizontalResolutionGetter),
                   LINK(pictureHorizontalResolutionSetter));
    table.Property("VerticalResolution", integerType, LINK(pictureVerticalResolutionGetter),
                   LINK(pictureVerticalResolutionSetter));
    table.BareProperty("__kxf_mImp", integerType);
    table.Sub("Picture", LINK(PictureConstructor), Param("width", integerType), Param("height", integerType),
              Param("depth", integerType));
    // Classes are named by function, not called, which lets this refer to PictureClass while its
    // definition is still being built.
    table.Function("IndexedImage", PictureClass, LINK(pictureIndexedImage), Param("v", integerType));
    table.Constant("TransparentNone", 0);
    table.Constant("TransparentWhite", 1);
  });
}

Ref<PictureObject> PictureOn(Counted<Drawable> drawable) {
  if (!drawable) return nullptr;
  auto picture = NewInstance<PictureObject>(PictureClass());
  if (!picture) return nullptr;
  // The size is read before the move, which leaves the local drawable empty.
  picture->width = drawable->getSize().width;
  picture->height = drawable->getSize().height;
  picture->drawable = std::move(drawable);
  return picture;
}

}  // namespace duzevu

using namespace duzevu;

void InitPictureClass() {
  addIntrinsicClass(PictureClass);
  // A Picture hands out objects of these, so a program that has pictures has them too.
  addIntrinsicClass(GraphicsClass);
  addIntrinsicClass(RGBSurfaceClass);
  AddRelocEntryLater("PicturePacker", AsCode(PicturePacker));
}

void PictureConstructor(PictureObject* self, int32_t width, int32_t height, int32_t depth) {
  if (!SetUp(self, width, height, depth)) RaiseExceptionClass(OutOfMemoryExceptionClass());
}

PictureObject* newPicture(int32_t width, int32_t height, int32_t depth) {
  auto picture = NewInstance<PictureObject>(PictureClass());
  return picture && SetUp(picture.get(), width, height, depth) ? picture.Detach() : nullptr;
}

void RuntimePictureDestructor(PictureObject* self) {
  Empty(self);  // which tells a Graphics that the program still holds
  DestroyMembersLast(self);
}

int32_t pictureWidthGetter(PictureObject* self) { return self->drawable || self->objects ? self->width : 0; }

int32_t pictureHeightGetter(PictureObject* self) { return self->drawable || self->objects ? self->height : 0; }

int32_t pictureDepthGetter(PictureObject* self) { return self->drawable ? self->drawable->GetPictureDepth() : 0; }

int32_t pictureHorizontalResolutionGetter(PictureObject* self) {
  // A vector picture has nowhere to store a resolution: the setter drops the value and this keeps
  // answering the default.
  return self->drawable ? self->drawable->GetHorizontalRes() : Drawable::kDefaultResolution;
}

void pictureHorizontalResolutionSetter(PictureObject* self, intptr_t, int32_t dotsPerInch) {
  if (self->drawable) self->drawable->SetHorizontalRes(dotsPerInch);
}

int32_t pictureVerticalResolutionGetter(PictureObject* self) {
  return self->drawable ? self->drawable->GetVerticalRes() : Drawable::kDefaultResolution;
}

void pictureVerticalResolutionSetter(PictureObject* self, intptr_t, int32_t dotsPerInch) {
  if (self->drawable) self->drawable->SetVerticalRes(dotsPerInch);
}

int32_t pictureTransparentGetter(PictureObject* self) { return self->transparent; }

void pictureTransparentSetter(PictureObject* self, intptr_t, int32_t transparent) { self->transparent = transparent; }

RuntimeGraphics* pictureGraphicsGetter(PictureObject* self) {
  if (!self || !self->drawable) return nullptr;
  // One object serves repeated calls. If the drawable gives no surface the field stays null, and
  // the next call tries again.
  if (!self->graphics) {
    if (Counted<Graphics> surface = self->drawable->getGraphics())
      self->graphics = NewGraphicsObject(std::move(surface));
  }
  return Retained(self->graphics);
}

RuntimeGraphics* pluginPictureGraphicsGetter(PictureObject* self) { return pictureGraphicsGetter(self); }

int32_t pictureImageCountGetter(PictureObject* self) { return self->drawable ? self->drawable->getPageCount() : 0; }

PictureObject* pictureIndexedImage(PictureObject* self, int32_t index) {
  // Each call wraps the page in a new PictureObject, and a null page becomes a null picture.
  return self->drawable ? PictureOn(self->drawable->getIndexedPage(index)).Detach() : nullptr;
}

PictureObject* pictureMaskGetter(PictureObject* self, uint8_t create) {
  // With create at 0 this only reports a mask already wrapped, even if the drawable has one.
  if (Drawable* drawable = self->drawable.get(); drawable && create && !self->mask) {
    // Another picture on the same pixels may have given them a mask, and that must not be painted over.
    bool isNew = !drawable->GetMask();
    // isNew has to be known before this call, after which a mask made here could not be told from
    // an older one.
    drawable->CreateMask();
    Drawable* mask = drawable->GetMask();
    if (mask && isNew) mask->getGraphics()->FillRect(RectOf({0, 0, self->width, self->height}));
    WrapMask(self);
  }
  return Retained(self->mask);
}

void PictureMaskSetter(PictureObject* self, PictureObject* mask) {
  if (!self->drawable) return;
  // A null mask and a mask without pixels both pass null on. The wrapper is then rebuilt from what
  // the drawable holds, so the object read back later is not the one assigned.
  self->drawable->SetMask(mask ? mask->drawable.get() : nullptr);
  WrapMask(self);
}

// Gives the mask only while the picture has not wrapped it yet: once a call has returned it, the
// next returns null. Unlike pictureMaskGetter it does not create one.
PictureObject* PictureGetSpecialMaskThingy(PictureObject* picture) {
  if (!picture || picture->mask || !picture->drawable) return nullptr;
  WrapMask(picture);
  return Retained(picture->mask);
}

// The string holds width and height as two 32-bit integers, then the pixels row by row without
// padding. A 2 by 3 picture has 8 bytes of size followed by six pixels.
stringStorage* PicturePacker(PictureObject* picture) {
  if (!picture) return nullptr;
  const int32_t size[] = {pictureWidthGetter(picture), pictureHeightGetter(picture)};
  auto [width, height] = size;
  constexpr int64_t kMostPixels = (string::kMaxLength - sizeof size) / sizeof(Pixel);
  // Sixty-four bits keep the product exact: 70000 by 70000 is 4900000000, too big for 32.
  int64_t count = int64_t{width} * height;
  // The signs are tested separately because -2 by -3 would give a plausible count of 6. Testing
  // before Flattened also avoids drawing a picture that cannot be packed.
  if (width < 0 || height < 0 || count > kMostPixels) return nullptr;
  Ref<PictureObject> flat = Flattened(picture);
  // A picture without area may have no bitmap. That is no failure: the size alone is packed and
  // the loop below is skipped.
  if (!flat && count > 0) return nullptr;

  string packed = string::AllocateBuffer(sizeof size + count * sizeof(Pixel));
  char* out = static_cast<char*>(mempcpy(packed.MutableBytes(), size, sizeof size));
  for (int32_t y = 0; flat && y < height; ++y) {
    for (Pixel pixel : flat->drawable->GetImage()->Row(y)) {
      pixel &= kPixelColourBits;
      out = static_cast<char*>(mempcpy(out, &pixel, sizeof pixel));
    }
  }
  return std::move(packed).ExtractStringStorage();
}

void* pictureGetPicHandle(PictureObject*, uint8_t) { return nullptr; }

PictureObject* picHandleToPicture(void*, uint8_t) { return nullptr; }

int32_t exportPicture(PictureObject* picture) {
  if (!picture) RaiseNilObjectException();
  return 0;
}
