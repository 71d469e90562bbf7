// A Color is 0x00RRGGBB; reading one ignores its top byte. Fractions run from 0 to 1, a hue once round the circle.

#ifndef DUZEVU_COLORS_H
#define DUZEVU_COLORS_H

#include "duzevu/api.h"

// Each resulting component is cut to a whole number and clamped to 0 to 255. A hue outside the circle is red.
DUZEVU_API int32_t RuntimeRGB(int32_t red, int32_t green, int32_t blue);
DUZEVU_API int32_t RuntimeHSV(double hue, double saturation, double value);
DUZEVU_API int32_t RuntimeCMY(double cyan, double magenta, double yellow);

// The colour's components: red, green and blue from 0 to 255, the rest as fractions.
DUZEVU_API int32_t readColorRed(int32_t color);
DUZEVU_API int32_t readColorGreen(int32_t color);
DUZEVU_API int32_t readColorBlue(int32_t color);
DUZEVU_API double readColorHue(int32_t color);  // 0 for a grey
DUZEVU_API double readColorSaturation(int32_t color);
DUZEVU_API double readColorValue(int32_t color);
DUZEVU_API double readColorCyan(int32_t color);
DUZEVU_API double readColorMagenta(int32_t color);
DUZEVU_API double readColorYellow(int32_t color);

#endif
