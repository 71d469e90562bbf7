// The TextEncoding and TextConverter classes. A TextEncoding object carries either a code the library knows or the
// parts a program gave it, and its record says which.

#pragma once

#include "core/objects/ref.h"
#include "duzevu/encodings.h"
#include "platform/text/text_encoding.h"

namespace duzevu {

struct TextEncodingObject : RuntimeObject {
  // For an object without a code, which is one that the program made itself.
  int32_t base;
  int32_t variant;
  int32_t format;

  uint32_t hasCode;
  TextEncoding code;
  int32_t encodingsRow;  // of the Encodings module, when it came from there
};

ObjectDefinition* TextEncodingClass();
ObjectDefinition* TextConverterClass();

// Nil for kEncodingUnknown.
Ref<TextEncodingObject> NewTextEncoding(TextEncoding code);

}  // namespace duzevu
