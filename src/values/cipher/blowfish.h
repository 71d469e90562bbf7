// The record and class of Blowfish, the cipher that programs use to scramble their own data.

#pragma once

#include <array>

#include "duzevu/blowfish.h"
#include "duzevu/objects.h"
#include "values/cipher/pi_words.h"

namespace duzevu {

struct BlowfishObject : RuntimeObject {
  std::array<uint32_t, std::size(kPiWords)> words;  // the P-array, then the S-boxes
  bool keyed;
};

ObjectDefinition* BlowfishClass();

}  // namespace duzevu
