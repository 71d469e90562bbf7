/*
 * Packs colors as 0xRRGGBB and converts them to and from HSV and CMY, whose parts are fractions
 * from 0 to 1. The makers all end in RuntimeRGB, which clamps each component, and the readers
 * start from the packed integer. Hue is a fraction of the color circle, handled in six sextants.
 */
#include "duzevu/colors.h"

#include <algorithm>

#include "base/real_to_integer.h"

using namespace duzevu;

namespace {

constexpr int32_t kFull = 255;
constexpr int kSextants = 6;

int32_t PackRGB(double red, double green, double blue) {
  // The cap comes before the conversion to int32_t, in which a huge component would turn negative
  // and then be clamped to 0.
  auto component = [](double fraction) { return std::min<uint32_t>(Saturate32Unsigned(fraction * kFull), kFull); };
  return RuntimeRGB(component(red), component(green), component(blue));
}

double FractionOf(int32_t component) { return component / double{kFull}; }

struct HSV {
  double hue, saturation, value;
};

HSV RGBToHSV(int32_t color) {
  double red = FractionOf(readColorRed(color));
  double green = FractionOf(readColorGreen(color));
  double blue = FractionOf(readColorBlue(color));
  auto [least, most] = std::minmax({red, green, blue});
  double spread = most - least;
  // A gray has no hue, and the divisions below would be by zero; for black that includes the one
  // by most.
  if (spread == 0) return {0, 0, most};

  // The largest component sets the base, and the other two the distance from it. 0xFF0080 gives
  // about -0.5, so its hue is negative and is moved up by 1 to about 0.92.
  double sextant = most == red     ? (green - blue) / spread
                   : most == green ? (blue - red) / spread + 2
                                   : (red - green) / spread + 4;
  double hue = sextant / kSextants;
  return {hue < 0 ? hue + 1 : hue, spread / most, most};
}

}  // namespace

int32_t RuntimeRGB(int32_t red, int32_t green, int32_t blue) {
  // Clamping first keeps a component out of its neighbor's bits: 300 becomes 255, and -5 becomes
  // 0.
  return std::clamp(red, 0, kFull) << 16 | std::clamp(green, 0, kFull) << 8 | std::clamp(blue, 0, kFull);
}

int32_t RuntimeHSV(double hue, double saturation, double value) {
  if (saturation == 0) return PackRGB(value, value, value);
  // A hue outside the circle counts as 0 and is not wrapped: 1.25 gives the hue of 0, not of 0.25.
  double angle = hue >= 1 || hue < 0 ? 0 : hue * kSextants;
  int32_t sextant = Trunc32(angle);
  double along = angle - sextant;
  double least = value * (1 - saturation);
  double falling = value * (1 - saturation * along);
  double rising = value * (1 - (1 - along) * saturation);
  // For hue 0.5 with full saturation and value, the sextant is 3 and along is 0, so falling is 1
  // and the result is 0x00FFFF.
  switch (sextant) {
    case 0: return PackRGB(value, rising, least);
    case 1: return PackRGB(falling, value, least);
    case 2: return PackRGB(least, value, rising);
    case 3: return PackRGB(least, falling, value);
    case 4: return PackRGB(rising, least, value);
    case 5: return PackRGB(value, least, falling);
    default: return 0;  // the hue is NaN
  }
}

int32_t RuntimeCMY(double cyan, double magenta, double yellow) { return PackRGB(1 - cyan, 1 - magenta, 1 - yellow); }

int32_t readColorRed(int32_t color) { return color >> 16 & kFull; }
int32_t readColorGreen(int32_t color) { return color >> 8 & kFull; }
int32_t readColorBlue(int32_t color) { return color & kFull; }
double readColorHue(int32_t color) { return RGBToHSV(color).hue; }
double readColorSaturation(int32_t color) { return RGBToHSV(color).saturation; }
double readColorValue(int32_t color) { return RGBToHSV(color).value; }
double readColorCyan(int32_t color) { return FractionOf(kFull - readColorRed(color)); }
double readColorMagenta(int32_t color) { return FractionOf(kFull - readColorGreen(color)); }
double readColorYellow(int32_t color) { return FractionOf(kFull - readColorBlue(color)); }
