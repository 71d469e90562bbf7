// libgd, loaded on first use: with all that it depends on, linking it would triple the start-up time of every program.
// Only the image files of this folder include this header.

#pragma once

#include <gd.h>
#include <png.h>

// clang-format off
#define DUZEVU_LIBGD_FUNCTIONS(X) \
  X(gdAlphaBlend) X(gdImageArc) X(gdImageCreateFromJpegPtr) X(gdImageCreateFromPngPtr) \
  X(gdImageCreateTrueColor) X(gdImageDestroy) X(gdImageFilledEllipse) X(gdImageFilledPolygon) \
  X(gdImageFilledRectangle) X(gdImageJpegCtx) X(gdImageLine) X(gdImagePaletteToTrueColor) X(gdImagePngCtx) \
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

// clang-format off
#define DUZEVU_LIBPNG_FUNCTIONS(X) \
  X(png_create_info_struct) X(png_create_read_struct) X(png_destroy_read_struct) X(png_get_IHDR) X(png_get_tRNS) \
  X(png_get_valid) X(png_longjmp) X(png_read_end) X(png_read_info) X(png_read_row) X(png_read_update_info) \
  X(png_set_gray_to_rgb) X(png_set_interlace_handling) X(png_set_longjmp_fn) X(png_set_read_fn) X(png_set_strip_16) \
  X(png_get_io_ptr)
// clang-format on

// The libpng that libgd reads PNG with, for the images that libgd cannot hold while it reads them.
struct Libpng {
#define DUZEVU_DECLARE(function) decltype(&::function) function;
  DUZEVU_LIBPNG_FUNCTIONS(DUZEVU_DECLARE)
#undef DUZEVU_DECLARE
};

// Null when libgd or libpng is missing.
const Libpng* Png();

}  // namespace duzevu
