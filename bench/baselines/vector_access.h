// Baselines that a benchmark calls in another shared object, as compiled programs call the library: a call to code so
// far away costs more than one within the same executable, whatever the code does.

#pragma once

#include <cstdint>
#include <vector>

namespace duzevu::bench {

int32_t VectorAt(std::vector<int32_t>& from, int32_t index);
void VectorPushBack(std::vector<int32_t>& to, int32_t value);

}  // namespace duzevu::bench
