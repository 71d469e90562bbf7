// Allocation that can fail. A shortage first asks the purgeable objects for memory and then gives up a reserve, so that
// there is room to raise the exception that tells the program.

#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace duzevu {

// Sets the reserve aside.
void InitPurger();

// malloc, calloc and realloc that turn to the purger before they give null. Blocks go back through std::free.
void* TryAllocateAgain(size_t size);
inline void* TryAllocate(size_t size) {
  void* block = std::malloc(size);
  return block ? block : TryAllocateAgain(size);
}
void* TryAllocateZeroed(size_t size);
void* TryReallocate(void* block, size_t size);

struct FreeBlock {
  void operator()(void* block) const { std::free(block); }
};
// Owns a block of the functions above, or any other from malloc.
template <class T>
using HeapBlock = std::unique_ptr<T, FreeBlock>;

// An object that can give memory back. While linked, it is asked in its turn, the least recently used first.
class purgableObject {
 public:
  purgableObject() = default;
  purgableObject(const purgableObject&) = delete;
  purgableObject& operator=(const purgableObject&) = delete;
  virtual ~purgableObject() { UnlinkObject(); }

  // Returns whether it freed anything.
  virtual bool purge() = 0;

  void LinkObject();
  void UnlinkObject();
  void MarkUsed();

  // Asks the linked objects until one frees memory, and returns whether one did.
  static bool PurgeOne();

 private:
  bool linked_ = false;
  purgableObject* newer_ = nullptr;
  purgableObject* older_ = nullptr;
};

}  // namespace duzevu
