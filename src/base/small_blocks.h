// Memory for the instances that programs make and free by the million. Blocks of one size share 64 KB spans of one
// reserved range, and a freed block waits for the next of its size: no chunk header, no search, and the pages that a
// program once filled stay with it. Larger blocks, and all blocks under AddressSanitizer, come from malloc.

#pragma once

#include <cstddef>

namespace duzevu {

// Null when memory runs out.
void* AllocateSmallBlock(size_t size);
// Takes a block of AllocateSmallBlock, or null.
void FreeSmallBlock(void* block);

}  // namespace duzevu
