// The rows of the Encodings module. Compiled programs refer to them by number, so their order is fixed.

#pragma once

#include <span>

#include "platform/text/text_encoding.h"

namespace duzevu {

struct NamedEncoding {
  TextEncoding code;
  const char* name;  // for when the converter knows none
};

std::span<const NamedEncoding> NamedEncodings();

}  // namespace duzevu
