// The Picture class, its PNG and JPEG forms, and the RGBSurface class.
//
// A picture of depth 1 or more is a bitmap, at most 32767 pixels a side. One of a lower depth is a vector picture: it
// has Objects in place of pixels, and no Graphics or mask.

#ifndef DUZEVU_PICTURES_H
#define DUZEVU_PICTURES_H

#include "duzevu/folder_items.h"
#include "duzevu/graphics.h"
#include "duzevu/memory_blocks.h"

DUZEVU_OPAQUE(Group2D);
DUZEVU_OPAQUE(RGBSurfaceObject);

// Registers the class Picture, and Graphics and RGBSurface whose objects a Picture hands out, which start-up does not.
DUZEVU_API void InitPictureClass(void);

// A bitmap starts white. When it cannot be made, the constructor raises OutOfMemoryException and newPicture gives Nil.
DUZEVU_API void PictureConstructor(PictureObject* self, int32_t width, int32_t height, int32_t depth);
DUZEVU_API PictureObject* newPicture(int32_t width, int32_t height, int32_t depth);
// Lets go of the pixels, the mask, the objects and the Graphics, which can no longer draw.
DUZEVU_API void RuntimePictureDestructor(PictureObject* self);

// The size, 0 for an empty picture, and the dots per inch, 72 unless set.
DUZEVU_API int32_t pictureWidthGetter(PictureObject* self);
DUZEVU_API int32_t pictureHeightGetter(PictureObject* self);
DUZEVU_API int32_t pictureDepthGetter(PictureObject* self);
DUZEVU_API int32_t pictureHorizontalResolutionGetter(PictureObject* self);
DUZEVU_API void pictureHorizontalResolutionSetter(PictureObject* self, intptr_t unused, int32_t dotsPerInch);
DUZEVU_API int32_t pictureVerticalResolutionGetter(PictureObject* self);
DUZEVU_API void pictureVerticalResolutionSetter(PictureObject* self, intptr_t unused, int32_t dotsPerInch);
// Kept for plug-ins; drawing ignores it.
DUZEVU_API int32_t pictureTransparentGetter(PictureObject* self);
DUZEVU_API void pictureTransparentSetter(PictureObject* self, intptr_t unused, int32_t transparent);

// The same object every time.
DUZEVU_API RuntimeGraphics* pictureGraphicsGetter(PictureObject* self);
DUZEVU_API RuntimeGraphics* pluginPictureGraphicsGetter(PictureObject* self);

// A bitmap holds one image: every index gives a new picture on the same pixels.
DUZEVU_API int32_t pictureImageCountGetter(PictureObject* self);
DUZEVU_API PictureObject* pictureIndexedImage(PictureObject* self, int32_t index);

// A mask shows the picture where it is black and hides it where it is white. `create` makes a black one if need be.
DUZEVU_API PictureObject* pictureMaskGetter(PictureObject* self, uint8_t create);
// The mask becomes a copy of the bitmap, scaled to fit. Anything else removes it.
DUZEVU_API void PictureMaskSetter(PictureObject* self, PictureObject* mask);
// Makes the mask picture for pixels that have a mask already; Nil when they have none or the picture exists.
DUZEVU_API PictureObject* PictureGetSpecialMaskThingy(PictureObject* picture);

// Width, height and then a 0x00RRGGBB word for each pixel, all in the host's byte order. Empty for Nil, and for a
// picture whose pixels would not fit a string.
DUZEVU_API stringStorage* PicturePacker(PictureObject* picture);

// There are no picture handles and no export dialog here: these give null or 0. Exporting Nil raises
// NilObjectException.
DUZEVU_API void* pictureGetPicHandle(PictureObject* picture, uint8_t flatten);
DUZEVU_API PictureObject* picHandleToPicture(void* handle, uint8_t takeOver);
DUZEVU_API int32_t exportPicture(PictureObject* picture);

// ---- PNG and JPEG. The types are "public.png" and "public.jpeg", in any case. ----

// Whether the type is one of the two.
DUZEVU_API uint8_t PictureIsImportFormatSupported(stringStorage* type);
DUZEVU_API uint8_t PictureIsExportFormatSupported(stringStorage* type);
// The content decides the format. Anything else, or damaged data, raises UnsupportedFormatException.
DUZEVU_API PictureObject* PictureFromMemoryBlock(MemoryBlockObject* data);
// Nil without a bitmap; another type raises UnsupportedFormatException. A PNG gets alpha from the mask. The quality is
// JPEG's: 0 to 100, or -1 for 80.
DUZEVU_API MemoryBlockObject* PictureExportToData(PictureObject* picture, stringStorage* type, int32_t quality);

// ---- FolderItem's pictures ----

// A new picture of the file's PNG or JPEG image, by its content; nil for anything else.
DUZEVU_API PictureObject* FolderItemOpenImage(FolderItemObject* item);
// Formats 0, 1, 2 and 150 write PNG, with the mask as alpha; 151 writes JPEG at the quality, 0 to 100 or -1 for 80.
// Another format raises UnsupportedFormatException, and a nil picture NilObjectException. A picture without pixels
// writes nothing. A failed encode or write is left in the item's LastErrorCode.
DUZEVU_API void FolderItemSaveAsPicture(FolderItemObject* item, PictureObject* picture, int32_t format,
                                        int32_t quality);
// As FolderItemOpenImage.
DUZEVU_API PictureObject* FolderItemOpenJPEG(FolderItemObject* item);
// As FolderItemSaveAsPicture with format 151 and quality -1.
DUZEVU_API void FolderItemSaveAsJPEG(FolderItemObject* item, PictureObject* picture);

// ---- RGBSurface: the pixels of a picture that can lend them as one block. ----

// Nil for every picture that this library makes.
DUZEVU_API RGBSurfaceObject* pictureRGBSurfaceGetter(PictureObject* self);
// Gives the pixels back to the picture that lent them.
DUZEVU_API void RGBSurfaceDestructor(RGBSurfaceObject* self);
// Outside the surface, reading gives 0 and writing does nothing.
DUZEVU_API int32_t rgbSurfaceGetPixel(RGBSurfaceObject* self, int32_t x, int32_t y);
DUZEVU_API void rgbSurfaceSetPixel(RGBSurfaceObject* self, int32_t x, int32_t y, int32_t colour);
// Spreads up, down and sideways over the seed's colour. A seed outside the surface raises OutOfBoundsException.
DUZEVU_API void rgbSurfaceSeedFill(RGBSurfaceObject* self, int32_t x, int32_t y, int32_t colour);
// Each map is 256 Integers and the depth 24 or 32, else UnsupportedFormatException.
DUZEVU_API void rgbSurfaceTransform(RGBSurfaceObject* self, RuntimeArray* map);
DUZEVU_API void rgbSurfaceTransformRGB(RGBSurfaceObject* self, RuntimeArray* redMap, RuntimeArray* greenMap,
                                       RuntimeArray* blueMap);

#endif
