/*
 * Trims a source area to the picture and shrinks the target in proportion, one axis at a time.
 */
#include "graphics/coordinates.h"

namespace duzevu {
namespace {

bool ClipAxis(int64_t& from, int64_t& fromLength, int64_t& to, int64_t& toLength, int32_t pictureLength) {
  if (fromLength < 1 || toLength < 1 || from + fromLength <= 0 || from >= pictureLength) return false;
  if (from < 0) {
    // From -10, length 40, onto 0, length 80, in a picture of 20: 20 are skipped, then 20 onto 20,
    // length 40.
    int64_t skipped = -from * toLength / fromLength;
    to += skipped;
    toLength -= skipped;
    fromLength += from;
    from = 0;
  }
  if (int64_t room = pictureLength - from; fromLength > room) {
    toLength = toLength * room / fromLength;
    fromLength = room;
  }
  return toLength >= 1;
}

}  // namespace

bool ClipToPicture(Area& from, Area& to, int32_t width, int32_t height) {
  return ClipAxis(from.x, from.width, to.x, to.width, width) && ClipAxis(from.y, from.height, to.y, to.height, height);
}

}  // namespace duzevu
