// How a plug-in exchanges pixels with pictures. Nil counts as a picture without pixels, as a vector picture is.
//
// Alpha is libgd's everywhere: 0 is opaque and 127 transparent.

#ifndef DUZEVU_PLUGIN_PICTURES_H
#define DUZEVU_PLUGIN_PICTURES_H

#include "duzevu/pictures.h"
#include "duzevu/plugin_calls.h"

// The bytes of one pixel, in the order of memory.
enum { kPixelLayoutRGB = 1, kPixelLayoutBGR = 2, kPixelLayoutARGB = 3, kPixelLayoutBGRA = 4 };

// A new picture with a copy of the pixels. The rows start `rowBytes` apart, the top one first. Nil for a side outside 1
// to 32767, an unknown layout or rows that are too short.
DUZEVU_API PictureObject* ZADABuildPictureFromBuffer(int32_t width, int32_t height, int32_t layout, const void* buffer,
                                                     int32_t rowBytes);

enum {
  kPictureKindNone = 0,      // no data: a way to learn the size
  kPictureKindGdBuffer = 9,  // kPictureGdHeaderSize bytes, then rows of ARGB pixels; changes arrive at the unlock
  kPictureKindGdImage = 10,  // the picture's own gdImageStruct
  kPictureGdHeaderSize = 11,
};

typedef struct KRVXpictureDescription {
  int32_t kind;
  void* data;
  int32_t width;
  int32_t height;
  int32_t depth;
  uint8_t transparent;
} KRVXpictureDescription;

// A lock that fails leaves the description alone. Every other one, of kPictureKindNone too, needs one unlock.
DUZEVU_API uint8_t ZADALockPictureDescription(PictureObject* picture, KRVXpictureDescription* description,
                                              int32_t kind);
// Locks as kPictureKindGdImage.
DUZEVU_API void lockPictureDescription(PictureObject* picture, KRVXpictureDescription* description);
DUZEVU_API void unlockPictureDescription(PictureObject* picture);

// `create` makes the mask when there is none.
DUZEVU_API PictureObject* ZADAGetPictureMask(PictureObject* picture, uint8_t create);
// Has the pixels draw themselves on the picture's Graphics, if it has one yet. A bitmap is there already.
DUZEVU_API void drawPicturePrimitive(PictureObject* picture, const KRVXrect* bounds, uint8_t transparent);
// Pixels keep no cache here, so this changes nothing.
DUZEVU_API void ZADAPictureClearCache(PictureObject* picture);
// Always null. Its name for the resolver is "ZADACopyPictureCGImage".
DUZEVU_API void* PluginCopyPictureCGImage(PictureObject* picture);

#endif
