// PNG and JPEG bytes, from a MemoryBlock and from a file, and the picture that comes of them.

#include "duzevu/pictures.h"
#include "duzevu/graphics.h"
#include "fuzz_support.h"
#include "values/memory/memory_block.h"

namespace duzevu::fuzz {
namespace {

// Reads a picture's size, depth, pixels and mask. A null picture returns at once, so callers can
// pass on whatever an open gave them.
void Examine(PictureObject* picture) {
  if (!picture) return;
  int32_t width = pictureWidthGetter(picture), height = pictureHeightGetter(picture);
  pictureDepthGetter(picture);
  if (Ref<RGBSurfaceObject> surface = Adopt(pictureRGBSurfaceGetter(picture))) {
    rgbSurfaceGetPixel(surface.get(), width - 1, height - 1);
    // Columns run from 0 to width - 1, so this asks for a pixel just past the right edge. For a
    // picture 5 wide and 3 high, the read before it asks for (4, 2), the last pixel, and this one
    // for (5, 0).
    rgbSurfaceGetPixel(surface.get(), width, 0);
  }
  Adopt(pictureMaskGetter(picture, false));
}

void Exercise(Input& input) {
  // The low bit of the first byte picks the route, and what is left is the image.
  bool fromFile = input.Byte() & 1;
  std::string_view bytes = input.Rest();
  if (fromFile) {
    Ref<FolderItemObject> file = ScratchItem("picture", bytes);
    Ref<PictureObject> opened = Adopt(FolderItemOpenImage(file.get()));
    Examine(opened.get());
    Ref<PictureObject> jpeg = Adopt(FolderItemOpenJPEG(file.get()));
    Examine(jpeg.get());
    return;
  }
  Ref<MemoryBlockObject> block = NewMemoryBlock(bytes);
  Ref<PictureObject> picture = Adopt(PictureFromMemoryBlock(block.get()));
  Examine(picture.get());
}

void MakeSeeds(Seeds& seeds) {
  Ref<PictureObject> picture = Adopt(newPicture(5, 3, 32));
  Ref<RuntimeGraphics> graphics = Adopt(pictureGraphicsGetter(picture.get()));
  for (int32_t x = 0; x < 5; ++x) graphicsPixelSetter(graphics.get(), x, x % 3, 0x102030 * x);
  for (const char* type : {"public.png", "public.jpeg"}) {
    Ref<MemoryBlockObject> data = Adopt(PictureExportToData(picture.get(), string(type).get(), 50));
    if (!data) continue;
    // The length is given because "\0" taken as a C string would be empty, and Exercise would then
    // use up the first image byte as its route.
    seeds.Add({{"\0", 1}, data->Bytes()});
    seeds.Add({"\1", data->Bytes()});
  }
}

}  // namespace

const Target kTarget = {Exercise, MakeSeeds};

}  // namespace duzevu::fuzz
