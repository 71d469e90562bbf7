// The record and class of Random. Each object keeps a generator and a seed of its own, so its sequence repeats for the
// same seed.

#pragma once

#include <array>

#include "duzevu/objects.h"
#include "duzevu/random.h"

namespace duzevu {

struct RandomObject : RuntimeObject {
  static constexpr uint32_t kWords = 55;

  std::array<uint32_t, kWords> table;
  uint32_t index;  // of the word last written
  double seed;
};

ObjectDefinition* RandomClass();

}  // namespace duzevu
