// libgd, loaded on first use: with all that it depends on, linking it would triple the start-up time of every program.
// Only the image files of this folder include this header.

#pragma once

#include <gd.h>

// clang-format off
#define DUZEVU_LIBGD_FUNCTIONS(X) \
  X(gdAlphaBlend) X(gdFree) X(gdImageArc) X(gdImageCreateFromJpegPtr) X(gdImageCreateFromPngPtr) \
  X(gdImageCreateTrueColor) X(gdImageDestroy) X(gdImageFilledEllipse) X(gdImageFilledPolygon) \
  X(gdImageFilledRectangle) X(gdImageJpegPtr) X(gdImageLine) X(gdImagePaletteToTrueColor) X(gdImagePngPtr) \
  X(gdImagePolygon) X(gdImageRectangle) X(gdImageSetAntiAliased) X(gdImageSetPixel) X(gdImageStringFT) \
  X(gdSetErrorMethod)
// clang-format on

namespace duzevu {

struct Libgd {
#define DUZEVU_DECLARE(function) decltype(&::function) function;
  DUZEVU_LIBGD_FUNCTIONS(DUZEVU_DECLARE)
#undef DUZEVU_DECLARE
};

// Null when the library is missing, which the first call says on standard error. Whoever has an image need not check.
const Libgd* Gd();

}  // namespace duzevu
