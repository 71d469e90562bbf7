// Images to and from bytes in memory: PNG, JPEG, and the plain "gd" buffer that plug-ins edit.

#pragma once

#include <string>
#include <string_view>

#include "base/memory.h"
#include "platform/pictures/image.h"

namespace duzevu {

struct DecodedImage {
  Image image;  // nothing when the bytes are damaged, cut short, or describe too large an image
  bool hadPalette = false;
};

// Bytes that start with FF D8 are read as JPEG, all others as PNG. An image that has alpha will also save it.
DecodedImage DecodeImage(std::string_view bytes);

// Empty on failure. The quality runs from 0 to 100.
std::string EncodePNG(const Image& image);
std::string EncodeJPEG(const Image& image, int quality);

// A gd buffer is this header, then alpha, red, green and blue for each pixel, row by row.
inline constexpr size_t kGdHeaderSize = 11;

// Null when memory is out.
HeapBlock<uint8_t> MakeGdBuffer(const Image& image);
// Takes the pixels of a buffer that was made from this image. Its header is not trusted, and so not read.
void ReadGdBuffer(const uint8_t* buffer, Image& image);

}  // namespace duzevu
