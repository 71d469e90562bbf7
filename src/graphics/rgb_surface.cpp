// The RGBSurface class, on the pixel memory that a drawable lends.

#include <array>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "core/arrays/arrays.h"
#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "core/exceptions/exception_classes.h"
#include "graphics/picture.h"

namespace duzevu {

// At depth 32 a pixel is alpha, red, green, blue; at 24 it is blue, green, red; at 16 a word with five bits for each.
struct RGBSurfaceObject : RuntimeObject {
  bool Contains(int32_t x, int32_t y) const { return x >= 0 && x < width && y >= 0 && y < height; }
  // Callers check Contains first, as nothing here stops a point outside. The 64-bit products keep
  // large offsets from overflowing.
  uint8_t* At(int32_t x, int32_t y) const {
    return pixels.base + int64_t{y} * pixels.rowBytes + int64_t{x} * (pixels.depth / 8);
  }

  Ref<PictureObject> picture;
  // The drawable whose pixels are locked. It is held apart from the picture because a new
  // constructor call may drop the picture's drawable, and the unlock must go to the one that lent.
  Counted<Drawable> lender;
  int32_t width, height;
  PixelSurface pixels;
};

namespace {

// Nothing for an unknown depth.
std::optional<uint32_t> ReadColour(const uint8_t* at, int32_t depth) {
  switch (depth) {
    case 32: return LoadBigEndian<uint32_t>(at) & kPixelColourBits;
    case 24: return at[2] << 16 | at[1] << 8 | at[0];
    // Each five-bit channel moves to the top of its byte and the low three bits stay zero, so
    // 0x7FFF reads as 0xF8F8F8.
    case 16: {
      uint32_t word = LoadLittleEndian<uint16_t>(at);
      return (word & 0x7C00) << 9 | (word & 0x03E0) << 6 | (word & 0x001F) << 3;
    }
    default: return std::nullopt;
  }
}

void WriteColour(uint8_t* at, int32_t depth, uint32_t colour) {
  switch (depth) {
    case 32: return StoreBigEndian<uint32_t>(at, colour);
    case 24:
      // Two bytes and then one, since a four-byte store would spill into the next pixel. 0x112233
      // is stored as 0x33, 0x22, 0x11.
      StoreLittleEndian<uint16_t>(at, colour);
      at[2] = colour >> 16;
      return;
    case 16:
      return StoreLittleEndian<uint16_t>(at, (colour >> 9 & 0x7C00) | (colour >> 6 & 0x03E0) | (colour >> 3 & 0x1F));
  }
}

// Fills a row's run of the old colour at a time, and leaves one seed for each run that touches it above or below.
void SeedFill(const RGBSurfaceObject& surface, PixelPoint start, uint32_t colour) {
  int32_t depth = surface.pixels.depth;
  std::optional<uint32_t> old = ReadColour(surface.At(start.x, start.y), depth);
  uint8_t sample[sizeof colour] = {};
  // The new colour is compared as the surface would store it: at depth 16, 0xFFFFFF reads back as
  // 0xF8F8F8. If that equals the old colour, filled pixels would still count as old and seeds
  // would be added without end. An unknown depth also stops here, as both reads give nothing.
  WriteColour(sample, depth, colour);
  if (ReadColour(sample, depth) == old) return;

  auto isOld = [&](int32_t x, int32_t y) {
    return surface.Contains(x, y) && ReadColour(surface.At(x, y), depth) == old;
  };
  std::vector<PixelPoint> seeds = {start};
  while (!seeds.empty()) {
    auto [left, y] = seeds.back();
    seeds.pop_back();
    // An earlier run may have filled this seed since it was pushed.
    if (!isOld(left, y)) continue;
    while (isOld(left - 1, y)) --left;
    for (int32_t x = left; isOld(x, y); ++x) {
      WriteColour(surface.At(x, y), depth, colour);
      for (int32_t row : {y - 1, y + 1}) {
        // Only the first old pixel of a stretch gets a seed: beside a run from 0 to 9, stretches
        // at 2 to 5 and 8 to 9 get seeds at 2 and 8. At the run's left end the stretch may begin
        // further left, which the walk back after popping takes care of.
        if (isOld(x, row) && (x == left || !isOld(x - 1, row))) seeds.push_back({x, row});
      }
    }
  }
}

void RaiseUnsupported(const std::string& message) {
  RaiseExceptionClassWMessage(UnsupportedFormatExceptionClass(), message.c_str());
}

using ChannelMap = std::array<uint8_t, 256>;

// False after raising.
bool ReadMap(RuntimeArray* array, ChannelMap& map) {
  if (!array) {
    RaiseNilObjectException();
    return false;
  }
  if (uint32_t count = ElementCount(array); count != map.size()) {
    RaiseUnsupported("Transform map UBound must be 255, not " + std::to_string(count - 1));
    return false;
  }
  // Only the low eight bits of an entry are kept, so 256 becomes 0 and -1 becomes 255.
  for (size_t i = 0; i < map.size(); ++i) map[i] = GetElement<int32_t>(array, i);
  return true;
}

}  // namespace

ObjectDefinition* RGBSurfaceClass() {
  return DefineClass<RGBSurfaceObject>("RGBSurface", [](auto& table) {
    auto x = Param("x", integerType), y = Param("y", integerType);
    auto map = [](const char* name) { return Param(name, ArrayOf(integerType)); };
    table.Finalizer(LINK(RGBSurfaceDestructor));
    table.Function("Pixel", colourType, LINK(rgbSurfaceGetPixel), LINK(rgbSurfaceSetPixel), x, y);
    table.Sub("FloodFill", LINK(rgbSurfaceSeedFill), x, y, Param("fillColor", colourType));
    table.Sub("Transform", LINK(rgbSurfaceTransform), map("map"));
    table.Sub("Transform", LINK(rgbSurfaceTransformRGB), map("redMap"), map("greenMap"), map("blueMap"));
  });
}

}  // namespace duzevu

using namespace duzevu;

RGBSurfaceObject* pictureRGBSurfaceGetter(PictureObject* self) {
  constexpr int32_t kLeastDepth = 16;
  // A successful GetPixelSurface must be matched by one UnlockPixelSurface. That happens below if
  // no RGBSurface results, as for a depth under 16, and otherwise in RGBSurfaceDestructor.
  std::optional<PixelSurface> pixels = self->drawable ? self->drawable->GetPixelSurface() : std::nullopt;
  if (!pixels) return nullptr;
  auto surface = pixels->depth >= kLeastDepth ? NewInstance<RGBSurfaceObject>(RGBSurfaceClass()) : nullptr;
  if (!surface) {
    self->drawable->UnlockPixelSurface();
    return nullptr;
  }
  surface->picture = Ref(self);
  surface->lender = ShareDrawable(self->drawable.get());
  surface->width = self->width;
  surface->height = self->height;
  surface->pixels = *pixels;
  return surface.Detach();
}

void RGBSurfaceDestructor(RGBSurfaceObject* self) {
  // Unlocking needs the lender, so it comes before the members are destroyed.
  if (self->lender) self->lender->UnlockPixelSurface();
  DestroyMembersLast(self);
}

int32_t rgbSurfaceGetPixel(RGBSurfaceObject* self, int32_t x, int32_t y) {
  // Outside the surface, reading gives 0 and writing does nothing, while FloodFill raises.
  return self->Contains(x, y) ? ReadColour(self->At(x, y), self->pixels.depth).value_or(0) : 0;
}

void rgbSurfaceSetPixel(RGBSurfaceObject* self, int32_t x, int32_t y, int32_t colour) {
  // The bits outside the colour are set, which at depth 32 fills the alpha byte; depths 24 and 16
  // have no room for them.
  if (self->Contains(x, y)) WriteColour(self->At(x, y), self->pixels.depth, colour | ~kPixelColourBits);
}

void rgbSurfaceSeedFill(RGBSurfaceObject* self, int32_t x, int32_t y, int32_t colour) {
  if (!self->Contains(x, y)) return RaiseOutOfBoundsException();
  SeedFill(*self, {x, y}, colour);
}

void rgbSurfaceTransform(RGBSurfaceObject* self, RuntimeArray* map) { rgbSurfaceTransformRGB(self, map, map, map); }

void rgbSurfaceTransformRGB(RGBSurfaceObject* self, RuntimeArray* redMap, RuntimeArray* greenMap,
                            RuntimeArray* blueMap) {
  ChannelMap reds, greens, blues;
  // The maps are all read before a pixel changes, so a bad third map leaves the picture as it was.
  if (!ReadMap(redMap, reds) || !ReadMap(greenMap, greens) || !ReadMap(blueMap, blues)) return;
  int32_t depth = self->pixels.depth;
  if (depth != 24 && depth != 32) {
    return RaiseUnsupported("Transform depth must be 24 or 32, not " + std::to_string(depth));
  }
  // Byte offsets of the channels within a pixel. At depth 32 byte 0 is alpha and is left alone.
  auto [red, green, blue] = depth == 24 ? std::array{2, 1, 0} : std::array{1, 2, 3};
  for (int32_t y = 0; y < self->height; ++y) {
    for (int32_t x = 0; x < self->width; ++x) {
      uint8_t* pixel = self->At(x, y);
      pixel[red] = reds[pixel[red]];
      pixel[green] = greens[pixel[green]];
      pixel[blue] = blues[pixel[blue]];
    }
  }
}
