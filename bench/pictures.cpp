// Each baseline makes the libgd calls directly.

#include <gd.h>

#include "bench.h"
#include "graphics/fonts.h"
#include "graphics/picture.h"

namespace duzevu::bench {
namespace {

constexpr int kSide = 500, kLargeSide = 2000;
constexpr int32_t kColour = 0x2A78D6;

// A picture with its graphics and the libgd image underneath, so that both sides of a case draw on
// the same kind of image. Members are initialised in the order they are declared: graphics needs
// picture, g needs graphics, and image needs picture. The constructor's body runs after them all
// and can already draw.
struct Scene {
  explicit Scene(int side) : picture(Adopt(newPicture(side, side, 32))) {
    GraphicsForeColorSetter(g, 0, kColour);
    // With a side of 500 this draws 50 lines, the first from corner to corner, so that the picture
    // has content to encode or copy.
    for (int i = 0; i < side; i += 10) RuntimeGraphicsDrawLine(g, i, 0, side - i, side);
  }

  Ref<PictureObject> picture;
  Ref<RuntimeGraphics> graphics = Adopt(pictureGraphicsGetter(picture.get()));
  RuntimeGraphics* g = graphics.get();
  gdImagePtr image = picture->drawable->GetImage()->get();
  string text = "Quarterly sales", font = ChooseFontFile("System", false, false), png = "public.png";
};

template <class Work>
Body InScene(Work work) {
  // The scene is made before the loop and so is not timed. Iterations of one run share it, and
  // drawing piles up on the same image.
  return [work](State& state) {
    Scene scene(kSide);
    for (auto _ : state) work(scene);
  };
}

const Case kFill("pictures", "fill 100 x 100", 1.2,
                 InScene([](Scene& s) { RuntimeGraphicsFillRect(s.g, 9, 9, 99, 99); }),
                 InScene([](Scene& s) { gdImageFilledRectangle(s.image, 9, 9, 108, 108, kColour); }));

const Case kLine("pictures", "antialiased line", 1.2,
                 InScene([](Scene& s) { RuntimeGraphicsDrawLine(s.g, 9, 9, 109, 49); }), InScene([](Scene& s) {
                   // gdAntiAliased is not a colour but tells libgd to use the one set here, so
                   // this call must come before the line.
                   gdImageSetAntiAliased(s.image, kColour);
                   gdImageLine(s.image, 9, 9, 109, 49, gdAntiAliased);
                 }));

const Case kString("pictures", "short string", 1.2,
                   InScene([](Scene& s) { RuntimeGraphicsDrawString(s.g, s.text.get(), 9, 49, 0); }),
                   InScene([](Scene& s) {
                     // libgd writes the corners of the text's bounding box here, and nothing reads
                     // them.
                     int box[8];
                     gdImageStringFT(s.image, box, kColour, s.font.CString(), 12, 0, 9, 49, s.text.CString());
                   }));

const Case kPNG("pictures", "encode 500 x 500 as PNG", 1.2,
                InScene([](Scene& s) { Adopt(PictureExportToData(s.picture.get(), s.png.get(), -1)); }),
                InScene([](Scene& s) {
                  // gdImagePngPtr allocates its result, which must go back through gdFree. Our
                  // side also lets go of its result within the iteration.
                  int size;
                  gdFree(gdImagePngPtr(s.image, &size));
                }));

void DrawMasked(State& state) {
  constexpr int32_t kWhole = kPictureSizeOmitted;
  Scene from(kLargeSide), to(kLargeSide);
  auto mask = Adopt(pictureGraphicsGetter(Adopt(pictureMaskGetter(from.picture.get(), true)).get()));
  // This grey lies between black and white, so no pixel of the mask is at either extreme. The mask
  // is filled before the loop and is not timed.
  GraphicsForeColorSetter(mask.get(), 0, 0x808080);
  RuntimeGraphicsFillRect(mask.get(), 0, 0, kLargeSide, kLargeSide);
  for (auto _ : state) RuntimeGraphicsDrawPicture(to.g, from.picture.get(), 0, 0, kWhole, kWhole, 0, 0, kWhole, kWhole);
}

// The baseline copies the same four million pixels with no mask, so the target lets masking add at
// most half of a plain copy's time.
void CopyUnmasked(State& state) {
  Scene from(kLargeSide), to(kLargeSide);
  for (auto _ : state) gdImageCopy(to.image, from.image, 0, 0, 0, 0, kLargeSide, kLargeSide);
}

const Case kMasked("pictures", "masked 2000 x 2000 DrawPicture", 1.5, DrawMasked, CopyUnmasked);

}  // namespace
}  // namespace duzevu::bench
