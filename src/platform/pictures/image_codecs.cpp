#include "platform/pictures/image_codecs.h"

#include <algorithm>
#include <cstdio>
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

gdImage* ReadImage(std::string_view bytes) {
  if (bytes.size() <= kJPEGStart.size() || bytes.size() > INT32_MAX || !Gd()) return nullptr;
  bool isJPEG = bytes.starts_with(kJPEGStart);
  if (!HoldsAPicture(bytes, isJPEG)) return nullptr;
  char* data = const_cast<char*>(bytes.data());
  if (!isJPEG) {
    if (!IsCompletePNG(bytes)) return nullptr;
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

std::string TakeBytes(void* bytes, int size) {
  if (!bytes) return {};
  std::string copy(static_cast<char*>(bytes), size);
  Gd()->gdFree(bytes);
  return copy;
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
  int size = 0;
  void* bytes = Gd()->gdImagePngPtr(image.get(), &size);
  return TakeBytes(bytes, size);
}

std::string EncodeJPEG(const Image& image, int quality) {
  int size = 0;
  void* bytes = Gd()->gdImageJpegPtr(image.get(), &size, quality);
  return TakeBytes(bytes, size);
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
