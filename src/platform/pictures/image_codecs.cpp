#include "platform/pictures/image_codecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "base/byte_order.h"
#include "platform/pictures/libgd.h"

namespace duzevu {
namespace {

constexpr std::string_view kJPEGStart = "\xFF\xD8", kJPEGEnd = "\xFF\xD9";

// libgd gives libpng no handler for warnings, so libpng writes them on the standard error stream itself. While it
// reads, that stream discards what it is given. Only this thread's decoder writes there meanwhile: the library's work
// runs on one system thread.
template <class Read>
gdImage* QuietlyRead(Read read) {
  static FILE* const sink = fopencookie(
      nullptr, "w", {.write = [](void*, const char*, size_t size) -> ssize_t { return static_cast<ssize_t>(size); }});
  FILE* const saved = std::exchange(stderr, sink ? sink : stderr);
  gdImage* image = read();
  stderr = saved;
  return image;
}

// Where the first frame header and the first scan start, found by walking the segments before the scan as libjpeg
// does: a byte other than a marker, a fill byte and the 0 that stuffs a marker byte are stepped over, and the markers
// that stand alone have no length. Either is npos when the bytes do not reach it.
struct JPEGLayout {
  size_t frame = std::string_view::npos, scan = std::string_view::npos;
};

JPEGLayout LayOutJPEG(std::string_view bytes) {
  constexpr char kMarker = '\xFF';
  constexpr uint8_t kStartOfScan = 0xDA;
  auto isFrame = [](uint8_t code) {
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
  };
  auto standsAlone = [](uint8_t code) { return code == 0x01 || (code >= 0xD0 && code <= 0xD9); };
  JPEGLayout layout;
  size_t at = kJPEGStart.size();
  while (at + 4 <= bytes.size()) {
    auto code = static_cast<uint8_t>(bytes[at + 1]);
    if (bytes[at] != kMarker || code == 0xFF || code == 0x00) {
      ++at;
    } else if (standsAlone(code)) {
      at += 2;
    } else if (code == kStartOfScan) {
      layout.scan = at;
      break;
    } else {
      if (isFrame(code) && layout.frame == bytes.npos) layout.frame = at;
      at += 2 + LoadBigEndian<uint16_t>(&bytes[at + 2]);
    }
  }
  return layout;
}

// The decoder would paint the missing part of a truncated file grey and call that success. The segments before the
// first scan are stepped over, because a thumbnail among them has an end of its own.
bool IsCompleteJPEG(std::string_view bytes) {
  size_t scan = LayOutJPEG(bytes).scan;
  return scan != bytes.npos && bytes.find(kJPEGEnd, scan) != bytes.npos;
}

struct Size {
  int64_t width = 0, height = 0;
};

// The size in the frame header, the first one before a scan.
Size JPEGSize(std::string_view bytes) {
  size_t at = LayOutJPEG(bytes).frame;
  if (at == bytes.npos || at + 9 > bytes.size()) return {};
  return {LoadBigEndian<uint16_t>(&bytes[at + 7]), LoadBigEndian<uint16_t>(&bytes[at + 5])};
}

constexpr std::string_view kPNGSignature = "\x89PNG\r\n\x1A\n";
constexpr std::string_view kPNGEnd{"\0\0\0\0IEND\xAE\x42\x60\x82", 12};  // an empty IEND chunk

// The decoder would make the whole picture before it found that the file stops short of its last chunk.
bool IsCompletePNG(std::string_view bytes) {
  constexpr size_t kFraming = 12;  // the length, the type and the check sum
  for (size_t at = kPNGSignature.size(); at + kFraming <= bytes.size();) {
    if (bytes.substr(at + 4, 4) == "IEND") return true;
    at += kFraming + LoadBigEndian<uint32_t>(&bytes[at]);
  }
  return false;
}

// The size in the header chunk, which comes first.
Size PNGSize(std::string_view bytes) {
  constexpr std::string_view kSignature = kPNGSignature, kHeader = "IHDR";
  constexpr size_t kWidthAt = kSignature.size() + 8;
  if (!bytes.starts_with(kSignature) || bytes.size() < kWidthAt + 8 ||
      bytes.substr(kSignature.size() + 4, 4) != kHeader) {
    return {};
  }
  return {LoadBigEndian<uint32_t>(&bytes[kWidthAt]), LoadBigEndian<uint32_t>(&bytes[kWidthAt + 4])};
}

// Whether the decoders may be given the bytes. They make the whole picture before they read its pixels, and fill
// what is missing instead of failing, so the size a header promises is judged first. No PNG packs more than eight
// pixels into a byte and deflate more than 1,032 bytes into one; no Huffman-coded JPEG spends less than a bit on a
// block of 32 by 32 pixels, and an arithmetic-coded one that does holds next to nothing. A file that promises more
// pixels than its bytes can carry is cut short or made up.
bool HoldsAPicture(std::string_view bytes, bool isJPEG) {
  constexpr int64_t kMostPixelsPerByte = 8 * 1032;
  Size size = isJPEG ? JPEGSize(bytes) : PNGSize(bytes);
  if (std::min(size.width, size.height) < 1 || std::max(size.width, size.height) > Image::kMaxSide) return false;
  return size.width * size.height <= kMostPixelsPerByte * static_cast<int64_t>(bytes.size());
}

// libgd keeps the rows of a PNG in one block while it reads them, and counts its bytes in an int. A true-colour PNG
// of more rows than that holds, such as one that libgd itself writes of a large picture with a mask, is read here a
// row at a time instead, and ends up as libgd would have made it.
bool IsBeyondLibgd(std::string_view bytes) {
  constexpr size_t kColourTypeAt = kPNGSignature.size() + 8 + 9;
  Size size = PNGSize(bytes);
  if (bytes.size() <= kColourTypeAt || size.height < 1) return false;
  int64_t channels = 0;
  switch (static_cast<uint8_t>(bytes[kColourTypeAt])) {
    case PNG_COLOR_TYPE_RGB: channels = 3; break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
    case PNG_COLOR_TYPE_GRAY_ALPHA: channels = 4; break;  // libgd turns grey into red, green and blue
  }
  return channels * size.width > INT32_MAX / size.height;
}

struct PNGSource {
  const char* next;
  size_t left;
};

// libgd's seven bits of transparency from libpng's eight of opacity, and back. Going there and back changes nothing.
constexpr uint32_t FromPNGAlpha(png_byte opacity) { return kTransparentAlpha - (opacity >> 1); }
constexpr png_byte ToPNGAlpha(Pixel pixel) { return (kTransparentAlpha - AlphaOf(pixel)) << 1; }

// With an interlaced image libpng writes into a row only the pixels of the pass, so each row that the pass touches is
// handed over with what the earlier passes gave it.
bool IsInPass(int pass, uint32_t y) {
  constexpr uint32_t kFirstRow[] = {0, 0, 4, 0, 2, 0, 1}, kRowStep[] = {8, 8, 8, 4, 4, 2, 2};
  return y % kRowStep[pass] == kFirstRow[pass];
}

// Runs beneath libpng's frames and may be left by its longjmp, so it holds nothing that needs destroying: what it
// makes is kept in the caller's variables.
void ReadPNGRows(const Libpng& png, png_structp reader, png_infop info, gdImage* volatile& image,
                 png_byte* volatile& row) {
  png.png_read_info(reader, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
  png.png_get_IHDR(reader, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
  // As libgd marks it: by the high bytes of a 16-bit colour.
  int transparent = -1;
  png_color_16p key = nullptr;
  if (colourType == PNG_COLOR_TYPE_RGB && png.png_get_valid(reader, info, PNG_INFO_tRNS) &&
      png.png_get_tRNS(reader, info, nullptr, nullptr, &key) && key) {
    int shift = depth == 16 ? 8 : 0;
    transparent = gdTrueColor(key->red >> shift, key->green >> shift, key->blue >> shift);
  }
  if (depth == 16) png.png_set_strip_16(reader);
  if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png.png_set_gray_to_rgb(reader);
  int passes = png.png_set_interlace_handling(reader);
  png.png_read_update_info(reader, info);
  bool hasAlpha = colourType & PNG_COLOR_MASK_ALPHA;
  size_t channels = hasAlpha ? 4 : 3;
  image = Gd()->gdImageCreateTrueColor(width, height);
  row = static_cast<png_byte*>(malloc(channels * width));
  if (!image || !row) return;
  for (int pass = 0; pass < passes; ++pass) {
    for (uint32_t y = 0; y < height; ++y) {
      Pixel* pixels = reinterpret_cast<Pixel*>(image->tpixels[y]);
      bool carries = passes > 1 && IsInPass(pass, y);
      for (size_t x = 0; carries && x < width; ++x) {
        png_byte* out = row + x * channels;
        out[0] = RedOf(pixels[x]), out[1] = pixels[x] >> 8 & 0xFF, out[2] = pixels[x] & 0xFF;
        if (hasAlpha) out[3] = ToPNGAlpha(pixels[x]);
      }
      png.png_read_row(reader, row, nullptr);
      if (passes > 1 && !carries) continue;
      for (size_t x = 0; x < width; ++x) {
        const png_byte* in = row + x * channels;
        pixels[x] = gdTrueColorAlpha(in[0], in[1], in[2], hasAlpha ? FromPNGAlpha(in[3]) : 0);
      }
    }
  }
  png.png_read_end(reader, nullptr);
  image->transparent = transparent;
}

gdImage* ReadLargePNG(std::string_view bytes) {
  const Libpng* png = Png();
  auto fail = [](png_structp reader, png_const_charp) { Png()->png_longjmp(reader, 1); };
  auto quiet = [](png_structp, png_const_charp) {};
  png_structp reader = png ? png->png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, quiet) : nullptr;
  png_infop info = reader ? png->png_create_info_struct(reader) : nullptr;
  if (!info) {
    if (reader) png->png_destroy_read_struct(&reader, nullptr, nullptr);
    return nullptr;
  }
  PNGSource source{bytes.data(), bytes.size()};
  png->png_set_read_fn(reader, &source, [](png_structp reader, png_bytep out, size_t size) {
    auto& from = *static_cast<PNGSource*>(Png()->png_get_io_ptr(reader));
    if (size > from.left) Png()->png_longjmp(reader, 1);
    std::memcpy(out, from.next, size);
    from.next += size;
    from.left -= size;
  });
  gdImage* volatile image = nullptr;
  png_byte* volatile row = nullptr;
  volatile bool read = false;
  if (setjmp(*png->png_set_longjmp_fn(reader, longjmp, sizeof(jmp_buf))) == 0) {
    ReadPNGRows(*png, reader, info, image, row);
    read = image && row;
  }
  if (!read && image) {
    Gd()->gdImageDestroy(image);
    image = nullptr;
  }
  free(row);
  png->png_destroy_read_struct(&reader, &info, nullptr);
  return image;
}

gdImage* ReadImage(std::string_view bytes) {
  if (bytes.size() <= kJPEGStart.size() || bytes.size() > INT32_MAX || !Gd()) return nullptr;
  bool isJPEG = bytes.starts_with(kJPEGStart);
  if (!HoldsAPicture(bytes, isJPEG)) return nullptr;
  char* data = const_cast<char*>(bytes.data());
  if (!isJPEG) {
    if (!IsCompletePNG(bytes)) return nullptr;
    if (IsBeyondLibgd(bytes)) return ReadLargePNG(bytes);
    return QuietlyRead([&] { return Gd()->gdImageCreateFromPngPtr(bytes.size(), data); });
  }
  return IsCompleteJPEG(bytes) ? Gd()->gdImageCreateFromJpegPtr(bytes.size(), data) : nullptr;
}

// Turns a transparent colour into alpha, so that there is one kind of transparency. Returns whether there is any.
bool SettleAlpha(Image& image, int transparentColour) {
  Pixel seen = 0;
  for (int32_t y = 0; y < image.Height(); ++y) {
    for (Pixel& pixel : image.Row(y)) {
      if (static_cast<int>(pixel) == transparentColour) pixel = WithAlpha(pixel, kTransparentAlpha);
      seen |= pixel;
    }
  }
  return AlphaOf(seen) != 0;
}

// Where libgd writes an encoding. Its own memory output stops growing before 2 GiB and answers what it has by then as
// if it were whole; this one holds any number of bytes, or says that it could not.
struct EncodingOutput : gdIOCtx {
  static EncodingOutput& Of(gdIOCtx* context) { return *static_cast<EncodingOutput*>(context); }
  // Runs beneath libgd, so no exception may leave it.
  bool Append(const void* data, size_t size) noexcept {
    try {
      if (!failed) bytes.append(static_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    return !failed;
  }

  std::string bytes;
  bool failed = false;
};

// Empty when memory ran out, or when libgd failed and so wrote no end.
template <class Write>
std::string Encode(Write write, std::string_view end) {
  EncodingOutput output{};
  output.putC = [](gdIOCtx* context, int byte) {
    char value = static_cast<char>(byte);
    EncodingOutput::Of(context).Append(&value, 1);
  };
  output.putBuf = [](gdIOCtx* context, const void* data, int size) {
    return size >= 0 && EncodingOutput::Of(context).Append(data, size) ? size : 0;
  };
  write(&output);
  return output.failed || !output.bytes.ends_with(end) ? "" : std::move(output.bytes);
}

}  // namespace

DecodedImage DecodeImage(std::string_view bytes) {
  constexpr int kNoColour = -1;
  Image image(ReadImage(bytes));
  if (!image) return {};
  gdImage* native = image.get();
  bool hadPalette = !native->trueColor;
  int transparentColour = hadPalette ? kNoColour : native->transparent;  // a palette's becomes alpha as it is converted
  if (hadPalette && !Gd()->gdImagePaletteToTrueColor(native)) return {};
  native->transparent = kNoColour;
  native->alphaBlendingFlag = gdEffectAlphaBlend;
  image.SetSavesAlpha(SettleAlpha(image, transparentColour));
  return {std::move(image), hadPalette};
}

std::string EncodePNG(const Image& image) {
  return Encode([&](gdIOCtx* output) { Gd()->gdImagePngCtx(image.get(), output); }, kPNGEnd);
}

std::string EncodeJPEG(const Image& image, int quality) {
  return Encode([&](gdIOCtx* output) { Gd()->gdImageJpegCtx(image.get(), output, quality); }, kJPEGEnd);
}

// Distributions build libgd without this format.
HeapBlock<uint8_t> MakeGdBuffer(const Image& image) {
  constexpr uint16_t kTrueColourSignature = 0xFFFE;
  size_t size = kGdHeaderSize + sizeof(Pixel) * image.Width() * image.Height();
  HeapBlock<uint8_t> buffer(static_cast<uint8_t*>(TryAllocate(size)));
  if (!buffer) return nullptr;
  uint8_t* out = buffer.get();
  auto put = [&]<class T>(T value) {
    StoreBigEndian<T>(out, value);
    out += sizeof value;
  };
  put(kTrueColourSignature);
  put(static_cast<uint16_t>(image.Width()));
  put(static_cast<uint16_t>(image.Height()));
  put(uint8_t{1});   // true colour
  put(int32_t{-1});  // no transparent colour
  for (int32_t y = 0; y < image.Height(); ++y) std::ranges::for_each(image.Row(y), put);
  return buffer;
}

void ReadGdBuffer(const uint8_t* buffer, Image& image) {
  const uint8_t* in = buffer + kGdHeaderSize;
  for (int32_t y = 0; y < image.Height(); ++y) {
    for (Pixel& pixel : image.Row(y)) {
      pixel = LoadBigEndian<Pixel>(in);
      in += sizeof pixel;
    }
  }
}

}  // namespace duzevu
