/*
 * Plain std::vector calls behind ordinary functions; VectorAt keeps at()'s bounds check.
 */
#include "vector_access.h"

namespace duzevu::bench {

int32_t VectorAt(std::vector<int32_t>& from, int32_t index) { return from.at(index); }

void VectorPushBack(std::vector<int32_t>& to, int32_t value) { to.push_back(value); }

}  // namespace duzevu::bench
