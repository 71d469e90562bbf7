// The colour of selected text, which a console system has no setting for.

#pragma once

#include "platform/pictures/rgb_color.h"

namespace duzevu {

// The background of selected text. A console has no such setting, so it is always the same light blue.
constexpr RGBColor GetSystemHighlightColor() { return {0xB5B5, 0xD5D5, 0xFFFF}; }

}  // namespace duzevu
