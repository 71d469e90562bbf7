/*
 * Checks pictures and the pixel memory behind them by calling the runtime's own functions. A test
 * draws on a Canvas or puts a picture on a drawable, then reads back pixels, masks, packed bytes
 * or lock buffers. Several pictures can stand on one image, so a change made through one is looked
 * for through another. The RGBSurface tests run on Lender, whose padded rows show whether a row's
 * length in bytes is taken from the surface or wrongly worked out from its side.
 */
#include "canvas.h"
#include "core/arrays/arrays.h"
#include "graphics/drawable_pane.h"
#include "support/files.h"
#include "support/process.h"

namespace duzevu {
namespace {

TEST(Picture, IsABitmapOrShapesByItsDepth) {
  ObjectLeakCheck leaks;
  auto bitmap = Adopt(newPicture(100, 50, 8)), vector = Adopt(newPicture(100, 50, 0));
  auto facts = [](PictureObject* p) {
    return std::vector<int32_t>{pictureWidthGetter(p),
                                pictureHeightGetter(p),
                                pictureDepthGetter(p),
                                pictureImageCountGetter(p),
                                bool(p->objects),
                                bool(Adopt(pictureGraphicsGetter(p))),
                                pictureVerticalResolutionGetter(p),
                                bool(Adopt(pictureRGBSurfaceGetter(p)))};
  };
  EXPECT_THAT(facts(bitmap.get()), ElementsAre(100, 50, 8, 1, false, true, 72, false));
  EXPECT_THAT(facts(vector.get()), ElementsAre(100, 50, 0, 0, true, false, 72, false));

  // 65546 is 65536 + 10, which cut to 16 bits would pass as a width of 10, and 32768 is one more
  // than a signed 16-bit side can hold. A refused size gives null from newPicture but an exception
  // from PictureConstructor.
  for (auto [width, height] : {std::pair{0, 50}, {5, -1}, {65546, 10}, {10, 32768}}) {
    EXPECT_FALSE(Adopt(newPicture(width, height, 32))) << width;
    EXPECT_EQ(Raised([&] { PictureConstructor(bitmap.get(), width, height, 32); }), "OutOfMemoryException");
  }
}

TEST(Picture, PixelsOutliveItHoweverManyShareThem) {
  ObjectLeakCheck leaks;
  Canvas canvas(4, 4);
  // 65536 sharers would bring a 16-bit count back to zero, and the pixels could then be freed
  // while in use.
  std::vector<Ref<PictureObject>> pages(65536);
  for (auto& page : pages) page = Adopt(pictureIndexedImage(canvas.picture.get(), 5));
  graphicsPixelSetter(canvas.g, 1, 1, kRed);
  EXPECT_EQ(Canvas(pages.back()).At(1, 1), kRed);
  pages.clear();
  canvas.picture = nullptr;
  // The graphics outlives its picture: it reports no width, yet still holds the pixels, even after
  // a page turn.
  EXPECT_EQ(GraphicsWidthGetter(canvas.g), 0);
  RuntimeGraphicsNextPage(canvas.g);
  EXPECT_EQ(graphicsPixelGetter(canvas.g, 1, 1), kRed);
}

TEST(Picture, MaskIsMadeBlackOrCopiedToFit) {
  ObjectLeakCheck leaks;
  Canvas canvas(4, 1);
  PictureObject* picture = canvas.picture.get();
  Canvas twin(Adopt(pictureIndexedImage(picture, 0)));
  EXPECT_FALSE(Adopt(pictureMaskGetter(picture, false)));
  EXPECT_EQ(canvas.Mask().ToSketch(), Sketch{"####"});
  EXPECT_EQ(canvas.Mask().picture, canvas.Mask().picture);

  // The two-pixel mask is stretched to the picture's four, so ".#" becomes "..##". The next line
  // passes the picture its own mask, which must survive being source and target at once.
  PictureMaskSetter(picture, Canvas::Of({".#"}).picture.get());
  PictureMaskSetter(picture, picture->mask.get());
  EXPECT_EQ(canvas.Mask().ToSketch(), Sketch{"..##"});
  EXPECT_EQ(twin.Mask().ToSketch(), Sketch{"..##"});

  auto third = Adopt(pictureIndexedImage(picture, 0));
  auto existing = Adopt(PictureGetSpecialMaskThingy(third.get()));
  EXPECT_EQ(existing, Canvas(third).Mask().picture);
  EXPECT_FALSE(PictureGetSpecialMaskThingy(third.get()));

  auto vector = Adopt(newPicture(4, 1, 0));
  // A picture of shapes takes no mask, and given as a mask it takes away the one that is there.
  PictureMaskSetter(vector.get(), picture);
  PictureMaskSetter(picture, vector.get());
  EXPECT_FALSE(vector->mask || picture->mask || picture->drawable->GetMask());
}

TEST(Picture, PacksHowItLooks) {
  Canvas canvas = Canvas::Of({"rb"});
  // Width 2 and height 1 come first as little-endian 32-bit numbers, then four bytes for a pixel:
  // blue, green, red and zero.
  EXPECT_EQ(canvas.Packed(), "\2\0\0\0\1\0\0\0\0\0\xFF\0\xFF\0\0\0"sv);
  PictureMaskSetter(canvas.picture.get(), Canvas::Of({"#."}).picture.get());
  // The pixel under the mask's white packs as white, whatever its own colour; the opaque red packs
  // as 1, 1, 255 and not as 0, 0, 255.
  EXPECT_EQ(canvas.Packed().substr(8), "\1\1\xFF\0\xFF\xFF\xFF\0"sv);
  for (int32_t side : {-1, 65536, INT32_MAX}) EXPECT_FALSE(PicturePacker(Adopt(newPicture(side, side, 0)).get()));
}

TEST(Picture, MissingLibgdIsSaidOnceAndIsNoCrash) {
  TemporaryFolder folder;
  // An empty file under the library's name cannot be loaded, which stands for a missing libgd.
  WriteWholeFile(folder / "libgd.so.3", "");
  auto result = RunProcess({"env", "LD_LIBRARY_PATH=" + folder.Path().string(), Built("examples/chart"), folder / "a"});
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.errors, testing::MatchesRegex("Pictures need libgd[^\n]*\n"));

  // Standard error can be a terminal that is full and non-blocking.
  std::string chart = Built("examples/chart");
  // The line must still arrive whole, so a write that the full pipe turns away may not be given
  // up.
  std::string errors = ErrorsThroughAFullPipe([&] {
    setenv("LD_LIBRARY_PATH", folder.Path().c_str(), 1);
    execl(chart.c_str(), "chart", (folder / "b").c_str(), nullptr);
  });
  EXPECT_THAT(errors, testing::MatchesRegex("Pictures need libgd[^\n]*\n"));
}

TEST(Drawable, GdBufferReachesTheImageAndLastsUntilTheOutermostUnlock) {
  Canvas canvas = Canvas::Of({"rb"});
  Drawable& drawable = *canvas.picture->drawable;
  drawableDescription image, buffer, other;
  drawable.lockDescription(image);
  ASSERT_TRUE(drawable.lockDescription(buffer, drawableDescription::kGdBuffer));
  char* bytes = static_cast<char*>(buffer.data);
  // Eleven bytes of header (signature, width, height, true-colour flag, transparent colour), then
  // alpha, red, green and blue for a pixel. The first pixel starts at 11, so byte 14 is its blue.
  EXPECT_EQ(std::string_view(bytes, 19), "\xFF\xFE\0\2\0\1\1\xFF\xFF\xFF\xFF\0\xFF\0\0\0\0\0\xFF"sv);

  EXPECT_FALSE(drawable.lockDescription(other, 5));
  drawable.removeReference();
  EXPECT_FALSE(drawable.lockDescription(other, drawableDescription::kNothing));
  drawable.unlockDescription();
  bytes[14] = '\x44';
  drawable.unlockDescription();
  // An unlock inside the outer lock already copies the buffer to the image, and the buffer stays
  // writable until the last unlock copies it again.
  EXPECT_EQ(canvas.At(0, 0), 0xFF0044);
  bytes[14] = '\x55';
  drawable.unlockDescription();
  EXPECT_EQ(canvas.At(0, 0), 0xFF0055);
  EXPECT_EQ(image.data, canvas.Pixels().get());

  // The buffer is gone, and does not undo later drawing.
  drawable.lockDescription(image);
  graphicsPixelSetter(canvas.g, 0, 0, kGreen);
  drawable.unlockDescription();
  EXPECT_EQ(canvas.At(0, 0), kGreen);
}

TEST(Drawable, RotatingOntoItselfIsReported) {
  ReportCatcher reports;
  auto pane = DrawablePane::New(2, 2);
  EXPECT_EQ(RotateDrawablePane(pane.get(), pane.get(), 0.5), 1);
  EXPECT_THAT(reports.Take(), ElementsAre(HasSubstr("srcDP != dstDP")));
}

// A square of black pixels with padded rows.
class Lender final : public Drawable {
 public:
  Lender(int32_t side, int32_t depth) : Drawable(depth), side_(side), bytes_(side * RowBytes()) {}
  DrawableSize getSize() const override { return {side_, side_}; }
  std::optional<PixelSurface> GetPixelSurface() override { return {{bytes_.data(), RowBytes(), GetPictureDepth()}}; }
  void DrawPrimitive(Graphics&, const Rect&, bool) override {}

 private:
  int32_t RowBytes() const { return side_ * GetPictureDepth() / 8 + 3; }

  int32_t side_;
  std::vector<uint8_t> bytes_;
};

// The picture is a temporary, so the surface has to keep the drawable and its bytes alive itself.
Ref<RGBSurfaceObject> Surface(int32_t side, int32_t depth) {
  return Adopt(pictureRGBSurfaceGetter(PictureOn(MakeCounted<Lender>(side, depth)).get()));
}

TEST(RGBSurface, StoresPixelsInTheLayoutOfItsDepth) {
  ObjectLeakCheck leaks;
  // At 16 bits a channel keeps its upper five: 31, 16 and 8 pack into 0x7E08, stored low byte
  // first, and read back as F8, 80 and 40.
  const std::tuple<int32_t, std::string_view, int32_t> cases[] = {
      {32, "\xFF\xFF\x80\x40", 0xFF8040}, {24, "\x40\x80\xFF", 0xFF8040}, {16, "\x08\x7E", 0xF88040}};
  for (auto [depth, bytes, readBack] : cases) {
    auto picture = PictureOn(MakeCounted<Lender>(2, depth));
    auto surface = Adopt(pictureRGBSurfaceGetter(picture.get()));
    for (int x : {-1, 0, 2}) rgbSurfaceSetPixel(surface.get(), x, 0, 0xFF8040);
    EXPECT_EQ(std::string_view(reinterpret_cast<char*>(picture->drawable->GetPixelSurface()->base)), bytes);
    EXPECT_EQ(rgbSurfaceGetPixel(surface.get(), 0, 0), readBack);
    EXPECT_EQ(rgbSurfaceGetPixel(surface.get(), -1, 0), 0);
  }
  EXPECT_FALSE(Surface(2, 8));
}

TEST(RGBSurface, FloodFillGoesRoundAnyNumberOfIslandsButNotThroughASlantedWall) {
  constexpr int32_t kSide = 500;
  // Pixels with odd x and y are islands, about 62,500 of them. The pixels of the wall x + y == 4
  // touch by their corners alone, and the ten pixels behind it must stay black.
  auto isWall = [](int x, int y) { return (x % 2 && y % 2 && x + y > 8) || x + y == 4; };
  for (int32_t depth : {16, 24, 32}) {
    auto surface = Surface(kSide, depth);
    for (int i = 0; i < kSide * kSide; ++i) {
      if (isWall(i % kSide, i / kSide)) rgbSurfaceSetPixel(surface.get(), i % kSide, i / kSide, 0x0000F8);
    }
    rgbSurfaceSeedFill(surface.get(), 250, 250, 0xF80000);
    // At 16 bits 0xFF0000 is stored as the same value as 0xF80000. The fill has to notice that
    // nothing would change, or filled pixels would go on looking unfilled.
    rgbSurfaceSeedFill(surface.get(), 250, 250, depth == 16 ? 0xFF0000 : 0xF80000);  // the same colour again
    int wrong = 0;
    for (int i = 0; i < kSide * kSide; ++i) {
      int x = i % kSide, y = i / kSide;
      wrong += rgbSurfaceGetPixel(surface.get(), x, y) != (isWall(x, y) ? 0x0000F8 : x + y < 4 ? 0 : 0xF80000);
    }
    EXPECT_EQ(wrong, 0) << depth;
    EXPECT_EQ(Raised([&] { rgbSurfaceSeedFill(surface.get(), kSide, 0, 0); }), "OutOfBoundsException");
  }
}

TEST(RGBSurface, TransformSendsEachChannelThroughItsOwnMap) {
  auto adding = [](int32_t amount) {
    auto map = NewArray(kArrayInteger);
    // Entries run past 255: 0xFF + 4 = 0x103, of which the low byte 03 ends up in the pixel.
    for (int32_t i = 0; i < 256; ++i) AppendElement(map.get(), i + amount);
    return map;
  };
  for (int32_t depth : {24, 32}) {
    auto surface = Surface(2, depth);
    rgbSurfaceSetPixel(surface.get(), 1, 1, 0x1020FF);
    rgbSurfaceTransformRGB(surface.get(), adding(1).get(), adding(2).get(), adding(4).get());
    EXPECT_EQ(rgbSurfaceGetPixel(surface.get(), 1, 1), 0x112203) << depth;
  }
  auto complaint = [](Ref<RuntimeArray> map) {
    auto surface = Surface(2, 16);
    return UTF8Of(host::Try([&] { rgbSurfaceTransform(surface.get(), map.get()); })->Message);
  };
  // An empty array's upper bound is -1, printed here as unsigned. The map is checked before the
  // depth, since this surface has a wrong depth too.
  EXPECT_EQ(complaint(NewArray(kArrayInteger)), "Transform map UBound must be 255, not 4294967295");
  EXPECT_EQ(complaint(adding(0)), "Transform depth must be 24 or 32, not 16");
}

}  // namespace
}  // namespace duzevu
