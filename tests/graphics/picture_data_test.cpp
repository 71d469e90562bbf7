// The other side of each file is libpng or libjpeg, called directly.

#include "graphics/picture_data.h"

#include <png.h>
#include <zlib.h>

#include <array>

#include "base/sanitizers.h"
#include "canvas.h"
#include "support/files.h"
#include "support/memory.h"
#include "values/memory/memory_block.h"

// It needs the standard headers before it.
#include <jpeglib.h>

namespace duzevu {
namespace {

std::string Export(const Canvas& canvas, const char* type, int32_t quality = -1) {
  return std::string(Adopt(PictureExportToData(canvas.picture.get(), string(type).get(), quality))->Bytes());
}

Ref<PictureObject> Import(std::string_view bytes) { return Adopt(PictureFromMemoryBlock(NewMemoryBlock(bytes).get())); }

// Here and below a pixel is 0xAARRGGBB with FF for opaque.
std::vector<uint32_t> ReadPNG(const std::string& bytes) {
  png_image png = {.version = PNG_IMAGE_VERSION};
  EXPECT_TRUE(png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()));
  png.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> pixels(png.width * png.height);
  EXPECT_TRUE(png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr));
  return pixels;
}

// One row.
std::string WritePNG(const std::vector<uint32_t>& pixels, bool palette) {
  const uint8_t indexes[] = {0, 1, 2, 3};
  png_image png = {.version = PNG_IMAGE_VERSION, .width = uint32_t(pixels.size()), .height = 1};
  png.format = palette ? PNG_FORMAT_BGRA_COLORMAP : PNG_FORMAT_BGRA;
  png.colormap_entries = palette ? pixels.size() : 0;
  const void* data = palette ? static_cast<const void*>(indexes) : pixels.data();
  std::string bytes(4096, '\0');
  size_t size = bytes.size();
  EXPECT_TRUE(png_image_write_to_memory(&png, bytes.data(), &size, false, data, 0, pixels.data()));
  return bytes.substr(0, size);
}

std::vector<uint32_t> ReadJPEG(const std::string& bytes) {
  jpeg_decompress_struct jpeg;
  jpeg_error_mgr errors;
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&jpeg);
  jpeg_mem_src(&jpeg, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  jpeg_read_header(&jpeg, true);
  jpeg.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&jpeg);
  std::vector<uint32_t> pixels(jpeg.output_width * jpeg.output_height);
  while (jpeg.output_scanline < jpeg.output_height) {
    auto row = reinterpret_cast<uint8_t*>(&pixels[jpeg.output_scanline * jpeg.output_width]);
    jpeg_read_scanlines(&jpeg, &row, 1);
  }
  jpeg_destroy_decompress(&jpeg);
  return pixels;
}

MATCHER_P(IsNearly, colour, "") {
  auto near = [&](int shift) { return std::abs(int(arg >> shift & 0xFF) - int(colour >> shift & 0xFF)) < 24; };
  return near(0) && near(8) && near(16);
}

// From left to right, 32 pixels each: a red square, a black line, a green polygon, and blue through half a mask.
Canvas Scene() {
  Canvas canvas(128, 32), blue = Canvas::Of({"bb"});
  RuntimeGraphicsDrawLine(canvas.g, 32, 16, 63, 16);
  canvas.SetColour(kRed);
  RuntimeGraphicsFillRect(canvas.g, 0, 0, 31, 31);
  canvas.SetColour(kGreen);
  canvas.g->surface->DrawPolygon({{{64, 0}, {95, 0}, {95, 31}, {70, 31}}}, true);
  PictureMaskSetter(blue.picture.get(), Canvas::Of({"#."}).picture.get());
  RuntimeGraphicsDrawPicture(canvas.g, blue.picture.get(), 96, 0, 32, 32, 0, 0, 2, 1);
  return canvas;
}

TEST(PictureData, DrawingsReachAnotherDecoderAndComeBack) {
  const std::pair<int, uint32_t> samples[] = {{16, kRed}, {48, kBlack}, {82, kGreen}, {104, 0x0101FF}, {122, kWhite}};
  std::string png = Export(Scene(), "PUBLIC.PNG"), jpeg = Export(Scene(), "public.jpeg", 95);
  for (auto [x, colour] : samples) {
    EXPECT_EQ(ReadPNG(png).at(16 * 128 + x), 0xFF000000 | colour);
    EXPECT_THAT(ReadJPEG(jpeg).at(16 * 128 + x), IsNearly(colour));
    EXPECT_THAT(Canvas(Import(jpeg)).At(x, 16), IsNearly(colour));
  }
  EXPECT_EQ(Canvas(Import(png)).Packed(), Scene().Packed());
}

TEST(PictureData, JPEGQualityHasADefaultAndLimits) {
  Canvas scene = Scene();
  for (auto [given, used] : {std::pair{-1, 80}, {250, 100}, {-5, 0}}) {
    EXPECT_EQ(Export(scene, "public.jpeg", given), Export(scene, "public.jpeg", used)) << given;
  }
  EXPECT_LT(Export(scene, "public.jpeg", 0).size(), Export(scene, "public.jpeg", 100).size());
}

TEST(PictureData, AlphaComesFromTheMaskOrFromTheFile) {
  Canvas masked = Canvas::Of({"rg"});
  PictureMaskSetter(masked.picture.get(), Canvas::Of({"#."}).picture.get());
  EXPECT_THAT(ReadPNG(Export(masked, "public.png")), ElementsAre(0xFFFF0000, 0x0000FF00));

  const std::vector<uint32_t> pixels = {0xFFFF0000, 0x8100FF00, 0x000000FF};
  for (bool palette : {false, true}) {
    Canvas loaded(Import(WritePNG(pixels, palette))), ground = Canvas::Of({"###"});
    EXPECT_EQ(pictureDepthGetter(loaded.picture.get()), palette ? 8 : 32);
    auto startsAsLoaded = ElementsAre(pixels[0], pixels[1], testing::Lt(0x01000000));
    EXPECT_THAT(ReadPNG(Export(loaded, "public.png")), startsAsLoaded);
    ground.Draw(loaded.picture.get());
    EXPECT_THAT(ground.Pixels().Row(0), ElementsAre(kRed, IsNearly(0x008000), kBlack));
    loaded.Mask();
    EXPECT_THAT(ReadPNG(Export(loaded, "public.png")), startsAsLoaded);
    graphicsPixelSetter(loaded.g, 2, 0, 0x123456);
    EXPECT_EQ(graphicsPixelGetter(loaded.g, 2, 0), 0x123456);
  }
}

TEST(PictureData, DamagedDataIsRefusedQuietly) {
  std::vector<std::string> cases = {"",
                                    "\xFF",
                                    "\xFF\xD8",
                                    "\xFF\xD8\xFF\xDA\xFF\xD9",
                                    "GIF89a and so on",
                                    WritePNG(std::vector<uint32_t>(32768), false)};
  for (const char* type : {"public.png", "public.jpeg"}) {
    std::string whole = Export(Scene(), type);
    for (size_t length : {size_t{20}, whole.size() / 2, whole.size() - 30}) cases.push_back(whole.substr(0, length));
  }
  testing::internal::CaptureStderr();
  for (const std::string& bytes : cases) EXPECT_FALSE(DecodePicture(bytes)) << bytes.size();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(UTF8Of(host::Try([] { Import("junk"); })->Message),
            "The image is corrupt or does not contain PNG or JPEG data");
}

// The decoders make the whole picture before they read a pixel, so a header that promises more than its file holds,
// or a file cut short, must be refused before they start.
TEST(PictureData, SizesThatTheBytesCannotHoldAreRefusedBeforeDecoding) {
  constexpr size_t kEnough = 64 << 20;
  for (const char* name : {"jpeg_30000x30000_in_few_bytes.jpg", "jpeg_48641x16385.jpg",
                           "png_30000x30000_in_few_bytes.png", "png_4000x4000_cut_short.png"}) {
    std::string bytes = HostileInput(name);
    EXPECT_TRUE(HoldsWithinMemory(kEnough, [&] { return !DecodePicture(bytes); })) << name;
  }
  // The same kind of file, promising a size that its bytes can carry, is read.
  std::string small = HostileInput("jpeg_30000x30000_in_few_bytes.jpg");
  small[small.find("\xFF\xC0") + 5] = 0;  // 48 rows of 48 pixels
  small[small.find("\xFF\xC0") + 7] = 0;
  EXPECT_TRUE(DecodePicture(small));
}

// libgd holds the rows of a PNG in one block whose size must fit an int while it reads them, which these do not: RGB
// and RGBA rows past 2 GiB in all, an interlaced file whose passes each add to the rows, and a transparent colour. Each
// pixel's channels follow from where it is, the same for runs of 256 in a row, which the Sub filter turns into runs of
// zeros that deflate well and fast.
TEST(PictureData, TrueColourFilesOfMoreThanTwoGigabytesOfRowsAreRead) {
  if (kAddressSanitized) GTEST_SKIP() << "gigabytes of pixels, which the sanitizer's shadow makes too many";
  struct Case {
    int32_t width, height, colourType, interlace;
  };
  const Case cases[] = {{32767, 16385, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7},
                        {32767, 21847, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE}};
  auto channelsAt = [](uint32_t x, uint32_t y) {
    uint32_t run = x >> 8;
    return std::array<uint32_t, 4>{run, y & 0xFF, (run ^ y >> 8) & 0xFF, (run + y) & 0xFF};
  };
  constexpr uint32_t kKeyRed = 5, kKeyGreen = 7, kKeyBlue = 0;
  for (auto [width, height, colourType, interlace] : cases) {
    bool hasAlpha = colourType == PNG_COLOR_TYPE_RGB_ALPHA;
    std::string file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &file,
        [](png_structp p, png_bytep data, size_t size) {
          static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), size);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, 8, colourType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color_16 key = {.red = kKeyRed, .green = kKeyGreen, .blue = kKeyBlue};
    if (!hasAlpha) png_set_tRNS(png, info, nullptr, 0, &key);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, 0, PNG_FILTER_SUB);
    png_write_info(png, info);
    size_t channels = hasAlpha ? 4 : 3;
    std::vector<png_byte> row(width * channels);
    // libpng takes from each row only the pixels of the pass, and only the rows that the pass has.
    const int32_t firstRow[] = {0, 0, 4, 0, 2, 0, 1}, rowStep[] = {8, 8, 8, 4, 4, 2, 2};
    for (int pass = 0, passes = png_set_interlace_handling(png); pass < passes; ++pass) {
      for (int32_t y = 0; y < height; ++y) {
        bool skipped = passes > 1 && y % rowStep[pass] != firstRow[pass];
        for (int32_t x = 0; x < width && !skipped; ++x) {
          if (x % 256) {
            std::copy_n(&row[(x - 1) * channels], channels, &row[x * channels]);
            continue;
          }
          auto values = channelsAt(x, y);
          for (size_t c = 0; c < channels; ++c) row[x * channels + c] = values[c];
        }
        png_write_row(png, row.data());
      }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);

    Ref<PictureObject> picture = DecodePicture(file);
    ASSERT_TRUE(picture) << height;
    const Image& image = *picture->drawable->GetImage();
    ASSERT_EQ(std::pair(image.Width(), image.Height()), std::pair(width, height));
    int wrong = 0;
    for (int32_t y = 0; y < height; y += y % 1009 == 0 ? 1 : 1009) {
      for (int32_t x = 0; x < width; x += x % 997 == 0 ? 1 : 997) {
        auto [red, green, blue, opacity] = channelsAt(x, y);
        bool isKey = red == kKeyRed && green == kKeyGreen && blue == kKeyBlue;
        uint32_t alpha = hasAlpha ? kTransparentAlpha - (opacity >> 1) : isKey ? kTransparentAlpha : 0;
        wrong += image.GetPixel(x, y) != (alpha << 24 | red << 16 | green << 8 | blue);
      }
    }
    EXPECT_EQ(wrong, 0) << height;
  }
}

// libgd's own memory output stops growing before 2 GiB and still answers what it has. A picture of noise at the
// best quality makes a JPEG larger than that, which must come out whole: libjpeg reads all its rows without a warning.
TEST(PictureData, AnEncodingLargerThanTwoGigabytesIsWhole) {
  if (kAddressSanitized) GTEST_SKIP() << "gigabytes of pixels, which the sanitizer's shadow makes too many";
  Canvas noise(Image::kMaxSide, Image::kMaxSide);
  uint64_t state = 88172645463325252;
  for (int32_t y = 0; y < Image::kMaxSide; ++y) {
    for (Pixel& pixel : noise.Pixels().Row(y)) {
      state ^= state << 13, state ^= state >> 7, state ^= state << 17;
      pixel = state & kPixelColourBits;
    }
  }
  std::string jpeg = EncodePicture(*noise.picture->drawable, PictureFormat::kJPEG, 100);
  EXPECT_GT(jpeg.size(), size_t{INT32_MAX});
  jpeg_decompress_struct reader;
  jpeg_error_mgr errors;
  reader.err = jpeg_std_error(&errors);
  errors.emit_message = [](j_common_ptr common, int level) {
    if (level < 0) ++common->err->num_warnings;
  };
  jpeg_create_decompress(&reader);
  jpeg_mem_src(&reader, reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size());
  ASSERT_EQ(jpeg_read_header(&reader, true), JPEG_HEADER_OK);
  jpeg_start_decompress(&reader);
  std::vector<uint8_t> row(reader.output_width * reader.output_components);
  for (uint8_t* rows = row.data(); reader.output_scanline < reader.output_height;)
    jpeg_read_scanlines(&reader, &rows, 1);
  EXPECT_EQ(errors.num_warnings, 0);
  EXPECT_EQ(reader.output_height, uint32_t{Image::kMaxSide});
  jpeg_destroy_decompress(&reader);
}

// libjpeg steps over "FF 00" before the first scan, as it does over any byte that is not a marker, so the size judged
// must be that of the frame header it comes to next, not that of one hidden where a length after "FF 00" would lead.
TEST(PictureData, TheSizeJudgedIsTheOneTheDecoderReads) {
  std::string jpeg = Export(Scene(), "public.jpeg");
  size_t frameAt = jpeg.find("\xFF\xC0");
  std::string frame = jpeg.substr(frameAt, 2 + uint8_t(jpeg[frameAt + 3]));
  std::string rest = jpeg.substr(2).erase(frameAt - 2, frame.size());
  auto twoBytes = [](size_t value) { return std::string{char(value >> 8), char(value)}; };
  for (bool huge : {true, false}) {
    std::string read = frame;
    if (huge) read.replace(5, 4, "\x75\x30\x75\x30");  // 30000 by 30000
    std::string application = "\xFF\xE1" + twoBytes(2 + frame.size()) + frame;
    std::string bytes = "\xFF\xD8\xFF"s + '\0' + twoBytes(read.size() + 6) + read + application + rest;
    EXPECT_TRUE(HoldsWithinMemory(64 << 20, [&] { return bool(DecodePicture(bytes)) != huge; })) << huge;
  }
}

TEST(PictureData, LibpngWarnsNobody) {
  testing::internal::CaptureStderr();
  Ref<PictureObject> picture = DecodePicture(HostileInput("png_phys_bad_crc.png"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(picture);
  EXPECT_EQ(pictureWidthGetter(picture.get()), 2);
}

TEST(PictureData, OtherFormatsAreRefused) {
  auto vector = Adopt(newPicture(2, 2, 0));
  EXPECT_FALSE(PictureExportToData(vector.get(), Text("public.png").get(), 0));
  EXPECT_FALSE(PictureIsImportFormatSupported(nullptr));
  EXPECT_EQ(Raised([&] { PictureExportToData(vector.get(), Text("public.tiff").get(), 0); }),
            "UnsupportedFormatException");
  for (int32_t code : {0, 1, 2, 150}) EXPECT_EQ(PictureFormatForCode(code), PictureFormat::kPNG);
  EXPECT_EQ(PictureFormatForCode(151), PictureFormat::kJPEG);
  EXPECT_EQ(UTF8Of(host::Try([] { PictureFormatForCode(4); })->Message), "This format is not supported");
}

}  // namespace
}  // namespace duzevu
