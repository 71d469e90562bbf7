#include "platform/image_codecs.h"

#include <algorithm>

#include "base/byte_order.h"
#include "platform/libgd.h"

namespace duzevu {
namespace {

constexpr std::string_view kJPEGStart = "\xFF\xD8", kJPEGEnd = "\xFF\xD9";

// The decoder would paint the missing part of a truncated file grey and call that success. The segments before the
// first scan are stepped over, because a thumbnail among them has an end of its own.
bool IsCompleteJPEG(std::string_view bytes) {
  constexpr char kMarker = '\xFF', kStartOfScan = '\xDA';
  size_t at = kJPEGStart.size();
  while (at + 4 <= bytes.size()) {
    if (bytes[at] != kMarker || bytes[at + 1] == kMarker) {
      ++at;  // padding
    } else if (bytes[at + 1] == kStartOfScan) {
      return bytes.find(kJPEGEnd, at) != bytes.npos;
    } else {
      at += 2 + LoadBigEndian<uint16_t>(&bytes[at + 2]);
    }
  }
  return false;
}

gdImage* ReadImage(std::string_view bytes) {
  if (bytes.size() <= kJPEGStart.size() || bytes.size() > INT32_MAX || !Gd()) return nullptr;
  char* data = const_cast<char*>(bytes.data());
  if (!bytes.starts_with(kJPEGStart)) return Gd()->gdImageCreateFromPngPtr(bytes.size(), data);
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
  if (!image || std::max(image.Width(), image.Height()) > Image::kMaxSide) return {};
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
