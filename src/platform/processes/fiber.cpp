// Boost.Context's two primitives are used bare: its fiber class ends a fiber by throwing through it, and no C++
// exception may cross a program's frames.

#include "platform/processes/fiber.h"

#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#include <sys/mman.h>

#include <atomic>
#include <boost/context/detail/fcontext.hpp>
#include <cstdlib>

#include "base/sanitizers.h"
#include "platform/processes/needed_library.h"

using boost::context::detail::jump_fcontext;
using boost::context::detail::make_fcontext;

namespace duzevu {
namespace {

namespace context = boost::context::detail;

// Loaded when the first thread is made.
struct LibboostContext {
#define DUZEVU_BOOST_CONTEXT_FUNCTIONS(X) X(jump_fcontext) X(make_fcontext)
  DUZEVU_NEEDED_FUNCTIONS(DUZEVU_BOOST_CONTEXT_FUNCTIONS)
#undef DUZEVU_BOOST_CONTEXT_FUNCTIONS
};

// Set by the first Create: a switch goes to a fiber that Create made, or back to one that switched away before.
std::atomic<const LibboostContext*> sBoostContext = nullptr;

constexpr bool kSanitized = kAddressSanitized;

constexpr size_t kPageSize = 4096;
// Wide enough that no ordinary frame can step over it.
constexpr size_t kGuardSize = 16 * kPageSize;

// Stacks that all began at the same place in a page would compete for the same few lines of the cache.
size_t NextStagger() {
  constexpr size_t kStep = 7 * 64;
  static size_t stagger = 0;
  return stagger = (stagger + kStep) % kPageSize;
}

Fiber* sArriving = nullptr;

// Boost's switch leaves through an indirect jump to where the other stack stopped, not through a return. Reached by a
// call, it would leave that call on the processor's list of expected returns, and the first return after the switch
// would be predicted one frame off, and each after it. So it is reached by a jump, with the place to come back to
// pushed by hand: the other stack comes back to that same place when it stopped here too, and the returns that follow
// find the frames that the list expects. The push stays clear of the red zone of the code around it.
inline context::transfer_t JumpTo(context::fcontext_t to, void* data) {
  auto* jump = sBoostContext.load(std::memory_order_relaxed)->jump_fcontext;
  context::transfer_t transfer;
  asm volatile(
      "lea -128(%%rsp), %%rsp\n\t"
      "lea 1f(%%rip), %%rax\n\t"
      "push %%rax\n\t"
      "jmp *%[jump]\n"
      "1:\n\t"
      "lea 128(%%rsp), %%rsp"
      : "=a"(transfer.fctx), "=d"(transfer.data), "+D"(to), "+S"(data), [jump] "+c"(jump)
      :
      : "r8", "r9", "r10", "r11", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9",
        "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)",
        "st(6)", "st(7)", "memory", "cc");
  return transfer;
}

}  // namespace

// The second half of a switch, on the new stack.
struct Fiber::Arrival {
  static void Complete(context::transfer_t transfer, void* sanitizerState) {
    auto* left = static_cast<Fiber*>(transfer.data);
    left->context_ = transfer.fctx;
    if constexpr (kSanitized) {
      bool known = left->stack_;
      __sanitizer_finish_switch_fiber(sanitizerState, &left->stack_, &left->size_);
      if (!known) __lsan_register_root_region(left->stack_, left->size_);
    }
  }

  static void First(context::transfer_t transfer) {
    Complete(transfer, nullptr);
    sArriving->entry_();
  }
};

Fiber::~Fiber() {
  if (!entry_) return;
  if constexpr (kSanitized) {
    __lsan_unregister_root_region(stack_, size_);
    __asan_unpoison_memory_region(stack_, size_);
  }
  munmap(const_cast<char*>(static_cast<const char*>(stack_)) - kGuardSize, kGuardSize + size_);
}

bool Fiber::Create(size_t size, void (*entry)()) {
  size = (size / kPageSize + 2) * kPageSize;
  void* mapping = mmap(nullptr, kGuardSize + size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) return false;
  char* stack = static_cast<char*>(mapping) + kGuardSize;
  stack_ = stack;
  size_ = size;
  entry_ = entry;
  if constexpr (kSanitized) __lsan_register_root_region(stack_, size_);
  if (mprotect(stack, size, PROT_READ | PROT_WRITE) != 0) return false;
  size_t usable = size - NextStagger();
  const LibboostContext& boost = Needed<LibboostContext>(DUZEVU_SONAME_BOOST_CONTEXT, "Switching threads");
  sBoostContext.store(&boost, std::memory_order_relaxed);
  context_ = boost.make_fcontext(stack + usable, usable, Arrival::First);
  return true;
}

inline void Fiber::Jump(Fiber& next, void** sanitizerState) {
  sArriving = &next;
  if constexpr (kSanitized) __sanitizer_start_switch_fiber(sanitizerState, next.stack_, next.size_);
  context::transfer_t transfer = JumpTo(next.context_, this);
  Arrival::Complete(transfer, *sanitizerState);
}

void Fiber::SwitchTo(Fiber& next) {
  void* sanitizerState = nullptr;
  Jump(next, &sanitizerState);
}

void Fiber::LeaveForGood(Fiber& next) {
  Jump(next, nullptr);
  std::abort();
}

}  // namespace duzevu
