/*
 * Converts pictures to and from PNG and JPEG bytes. For saving, type strings and numeric codes are
 * first reduced to a PictureFormat, while loading leaves the choice to the decoder. Decoded images
 * become a drawable and then a picture, and encoding goes from the drawable's image back to bytes.
 * Failures reach the program as an exception or as nil, depending on the function.
 */
#include "graphics/picture_data.h"

#include <algorithm>

#include "core/exceptions/exception_classes.h"
#include "graphics/drawable_pane.h"
#include "platform/pictures/image_codecs.h"
#include "values/memory/memory_block.h"

namespace duzevu {
namespace {

std::optional<PictureFormat> FormatForType(const string& type) {
  if (type.Matches("public.png")) return PictureFormat::kPNG;
  if (type.Matches("public.jpeg")) return PictureFormat::kJPEG;
  return std::nullopt;
}

void RaiseUnsupportedFormat(const char* message) {
  RaiseExceptionClassWMessage(UnsupportedFormatExceptionClass(), message);
}

}  // namespace

std::optional<PictureFormat> PictureFormatForCode(int32_t code) {
  enum { kMostCompatible = 0, kMostComplete = 1, kDefault = 2, kPNG = 150, kJPEG = 151 };
  switch (code) {
    case kMostCompatible:
    case kMostComplete:
    case kDefault:
    case kPNG: return PictureFormat::kPNG;
    case kJPEG: return PictureFormat::kJPEG;
  }
  RaiseUnsupportedFormat("This format is not supported");
  return std::nullopt;
}

Ref<PictureObject> DecodePicture(std::string_view bytes) {
  constexpr int32_t kPaletteDepth = 8;
  auto [image, hadPalette] = DecodeImage(bytes);
  return PictureOn(DrawablePane::New(std::move(image), hadPalette ? kPaletteDepth : Drawable::kTrueColourDepth));
}

std::string EncodePicture(Drawable& drawable, PictureFormat format, int32_t quality) {
  constexpr int32_t kUsualQuality = 80, kBestQuality = 100;
  Image* image = drawable.GetImage();
  if (!image) return {};
  if (format == PictureFormat::kJPEG) {
    // The clamp turns 250 into 100 and -5 into 0; only -1 means the usual 80. JPEG returns before
    // the mask is looked at, so it is saved unmasked.
    return EncodeJPEG(*image, quality == -1 ? kUsualQuality : std::clamp(quality, 0, kBestQuality));
  }
  if (!drawable.GetMask()) return EncodePNG(*image);
  Image masked = drawable.GetImageWithMask();
  // If image and mask cannot be combined the result is empty, rather than a PNG that has lost its
  // mask.
  return masked ? EncodePNG(masked) : "";
}

}  // namespace duzevu

using namespace duzevu;

uint8_t PictureIsImportFormatSupported(stringStorage* type) { return FormatForType(type).has_value(); }

uint8_t PictureIsExportFormatSupported(stringStorage* type) { return FormatForType(type).has_value(); }

PictureObject* PictureFromMemoryBlock(MemoryBlockObject* data) {
  if (!data) {
    RaiseNilObjectException();
    return nullptr;
  }
  Ref<PictureObject> picture = DecodePicture(data->Bytes());
  // An exception already raised while decoding stays the one reported.
  if (!picture && !ExceptionPending())
    RaiseUnsupportedFormat("The image is corrupt or does not contain PNG or JPEG data");
  return picture.Detach();
}

MemoryBlockObject* PictureExportToData(PictureObject* picture, stringStorage* type, int32_t quality) {
  // The type is checked first, so an unknown one raises even for a nil picture. With a known type,
  // a nil or vector picture gives nil without raising.
  std::optional<PictureFormat> format = FormatForType(type);
  if (!format) {
    RaiseUnsupportedFormat("Only Picture.FormatPNG and Picture.FormatJPEG is supported at this time");
    return nullptr;
  }
  std::string bytes = picture && picture->drawable ? EncodePicture(*picture->drawable, *format, quality) : "";
  return bytes.empty() ? nullptr : NewMemoryBlock(bytes).Detach();
}
