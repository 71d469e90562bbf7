// The colour record of drawing surfaces and system colours, 16 bits a channel. Programs pack colours in 24 bits, so the
// two conversions are here.

#pragma once

#include <cstdint>

namespace duzevu {

// A colour with 16 bits a channel.
struct RGBColor {
  // From and to 0x00RRGGBB.
  static constexpr RGBColor From(uint32_t colour) {
    auto wide = [&](int shift) { return static_cast<uint16_t>((colour >> shift & 0xFF) * 257); };
    return {wide(16), wide(8), wide(0)};
  }
  constexpr uint32_t Packed() const { return (red >> 8) << 16 | (green >> 8) << 8 | blue >> 8; }

  uint16_t red, green, blue;
};

}  // namespace duzevu
