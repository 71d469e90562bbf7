// The forms of UTF-16 text that are not a `string`.

#pragma once

#include <cstdint>

#include "duzevu/external_strings.h"
#include "text/string.h"

namespace duzevu {

// What a CFStringRef points to.
struct CFStringObject {
  string text;  // UTF-16
  int32_t count = 1;
};

// A file name as the file system's records hold it.
struct HFSUniStr255 {
  uint16_t length;
  char16_t unicode[255];
};

}  // namespace duzevu
