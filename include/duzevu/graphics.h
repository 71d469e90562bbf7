// The Graphics class, through which a program draws into a picture, and the list of fonts.
//
// A rectangle includes its right and bottom edges: one of 10 by 10 covers 11 by 11 pixels. A colour is 0x00RRGGBB.

#ifndef DUZEVU_GRAPHICS_H
#define DUZEVU_GRAPHICS_H

#include "duzevu/arrays.h"

DUZEVU_OPAQUE(RuntimeGraphics);
DUZEVU_OPAQUE(PictureObject);
DUZEVU_OPAQUE(Object2D);

// Lets go of the surface, and of the object that a clip draws into.
DUZEVU_API void RuntimeGraphicsDestructor(RuntimeGraphics* self);

// A new object that draws into a rectangle of this one, with (0, 0) at its corner and a state of its own.
DUZEVU_API RuntimeGraphics* RuntimeGraphicsClip(RuntimeGraphics* self, int32_t x, int32_t y, int32_t width,
                                                int32_t height);

// ---- Properties ----

// 0 once the picture is gone, except for the result of Clip.
DUZEVU_API int32_t GraphicsWidthGetter(RuntimeGraphics* self);
DUZEVU_API int32_t GraphicsHeightGetter(RuntimeGraphics* self);
// The state in which the next drawing is done.
DUZEVU_API int32_t GraphicsForeColorGetter(RuntimeGraphics* self);
DUZEVU_API void GraphicsForeColorSetter(RuntimeGraphics* self, intptr_t unused, int32_t colour);
DUZEVU_API uint8_t GraphicsAntiAliasGetter(RuntimeGraphics* self);
DUZEVU_API void GraphicsAntiAliasSetter(RuntimeGraphics* self, intptr_t unused, uint8_t on);
DUZEVU_API stringStorage* GraphicsTextFontGetter(RuntimeGraphics* self);
DUZEVU_API void GraphicsTextFontSetter(RuntimeGraphics* self, intptr_t unused, stringStorage* name);
DUZEVU_API float GraphicsTextSizeGetter(RuntimeGraphics* self);
DUZEVU_API void GraphicsTextSizeSetter(RuntimeGraphics* self, intptr_t unused, float points);
// The style is 1 for Bold, 2 for Italic and 4 for Underline.
DUZEVU_API uint8_t GraphicsTextStyleGetter(RuntimeGraphics* self, intptr_t style);
DUZEVU_API void GraphicsTextStyleSetter(RuntimeGraphics* self, intptr_t style, uint8_t on);

// These are kept, and change nothing that is drawn.
DUZEVU_API int32_t GraphicsTextUnitGetter(RuntimeGraphics* self);
DUZEVU_API void GraphicsTextUnitSetter(RuntimeGraphics* self, intptr_t unused, int32_t unit);
DUZEVU_API int32_t GraphicsPenWidthGetter(RuntimeGraphics* self);
DUZEVU_API void GraphicsPenWidthSetter(RuntimeGraphics* self, intptr_t unused, int32_t width);
DUZEVU_API int32_t GraphicsPenHeightGetter(RuntimeGraphics* self);
DUZEVU_API void GraphicsPenHeightSetter(RuntimeGraphics* self, intptr_t unused, int32_t height);
DUZEVU_API uint8_t GraphicsUseOldRendererGetter(RuntimeGraphics* self);
DUZEVU_API void GraphicsUseOldRendererSetter(RuntimeGraphics* self, intptr_t unused, uint8_t use);

// ---- Lines and areas ----

// In the object's own coordinates, with its colour and pen; a pixel reads and writes as a colour.
DUZEVU_API int32_t graphicsPixelGetter(RuntimeGraphics* self, int32_t x, int32_t y);
DUZEVU_API void graphicsPixelSetter(RuntimeGraphics* self, int32_t x, int32_t y, int32_t colour);
DUZEVU_API void RuntimeGraphicsDrawLine(RuntimeGraphics* self, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Fills with white.
DUZEVU_API void RuntimeGraphicsClearRect(RuntimeGraphics* self, int32_t x, int32_t y, int32_t width, int32_t height);
DUZEVU_API void RuntimeGraphicsDrawRect(RuntimeGraphics* self, int32_t x, int32_t y, int32_t width, int32_t height);
DUZEVU_API void RuntimeGraphicsFillRect(RuntimeGraphics* self, int32_t x, int32_t y, int32_t width, int32_t height);
DUZEVU_API void RuntimeGraphicsDrawOval(RuntimeGraphics* self, int32_t x, int32_t y, int32_t width, int32_t height);
DUZEVU_API void RuntimeGraphicsFillOval(RuntimeGraphics* self, int32_t x, int32_t y, int32_t width, int32_t height);
DUZEVU_API void RuntimeGraphicsDrawRoundRect(RuntimeGraphics* self, int32_t x, int32_t y, int32_t width, int32_t height,
                                             int32_t arcWidth, int32_t arcHeight);
DUZEVU_API void RuntimeGraphicsFillRoundRect(RuntimeGraphics* self, int32_t x, int32_t y, int32_t width, int32_t height,
                                             int32_t arcWidth, int32_t arcHeight);
// The Integer array holds x and y in turns from element 1 on. Nil raises NilObjectException.
DUZEVU_API void graphicsDrawPolygon(RuntimeGraphics* self, RuntimeArray* points);
DUZEVU_API void graphicsFillPolygon(RuntimeGraphics* self, RuntimeArray* points);

// ---- Pictures and shapes. Nil draws nothing. ----

// Stands for a size that DrawPicture is not given.
enum { kPictureSizeOmitted = -10000 };

// Draws the piece (sx, sy, w2, h2) of the image into (x, y, w1, h1). The size w1 by h1 defaults to the image's, and w2
// by h2 to that.
DUZEVU_API void RuntimeGraphicsDrawPicture(RuntimeGraphics* self, PictureObject* image, int32_t x, int32_t y,
                                           int32_t w1, int32_t h1, int32_t sx, int32_t sy, int32_t w2, int32_t h2);
// Draws the shape at its own place, or moved by the deltas.
DUZEVU_API void RuntimeGraphicsDrawObject(RuntimeGraphics* self, Object2D* object);
DUZEVU_API void RuntimeGraphicsDrawObjectXY(RuntimeGraphics* self, Object2D* object, int32_t deltaX, int32_t deltaY);

// ---- Text ----

// y is the baseline. A width of 0 sets no limit; with another, only condensed text is drawn, cut short to fit.
DUZEVU_API void RuntimeGraphicsDrawString(RuntimeGraphics* self, stringStorage* text, int32_t x, int32_t y,
                                          int32_t width);
DUZEVU_API void RuntimeGraphicsDrawStringCondensed(RuntimeGraphics* self, stringStorage* text, int32_t x, int32_t y,
                                                   int32_t width, uint8_t condense);
// The width of the text in the current font, rounded or exact.
DUZEVU_API int32_t RuntimeGraphicsStringWidth(RuntimeGraphics* self, stringStorage* text);
DUZEVU_API double RuntimeGraphicsStringWidthPrecise(RuntimeGraphics* self, stringStorage* text);
// Text is not wrapped, so the width makes no difference.
DUZEVU_API int32_t RuntimeGraphicsStringHeight(RuntimeGraphics* self, stringStorage* text, int32_t wrapWidth);
// Always -1, for unknown.
DUZEVU_API int32_t RuntimeGraphicsStringDirection(RuntimeGraphics* self, stringStorage* text);
// The current font's line height and ascent.
DUZEVU_API int32_t RuntimeGraphicsTextHeight(RuntimeGraphics* self);
DUZEVU_API int32_t RuntimeGraphicsTextAscent(RuntimeGraphics* self);

// The full names of the installed fonts. An index outside the list raises OutOfBoundsException.
DUZEVU_API int32_t getFontCount(void);
DUZEVU_API stringStorage* getFontName(int32_t index);

// ---- For printers and screens. On a picture these do nothing or give 0. ----

// The print job's copies and pages, the next page, the standard alert icons, the focus ring and the native handle.
DUZEVU_API int32_t graphicsCopiesGetter(RuntimeGraphics* self);
DUZEVU_API int32_t graphicsFirstPageGetter(RuntimeGraphics* self);
DUZEVU_API int32_t graphicsLastPageGetter(RuntimeGraphics* self);
DUZEVU_API void RuntimeGraphicsNextPage(RuntimeGraphics* self);
DUZEVU_API void graphicsDrawStopIcon(RuntimeGraphics* self, int32_t x, int32_t y);
DUZEVU_API void graphicsDrawNoteIcon(RuntimeGraphics* self, int32_t x, int32_t y);
DUZEVU_API void graphicsDrawCautionIcon(RuntimeGraphics* self, int32_t x, int32_t y);
DUZEVU_API void RuntimeGraphicsDrawFocusRing(RuntimeGraphics* self, int32_t x, int32_t y, int32_t width,
                                             int32_t height);
DUZEVU_API int32_t RuntimeGraphicsHandleGetter(RuntimeGraphics* self, int32_t type);

#endif
