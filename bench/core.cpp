/*
 * Times basic runtime operations (object creation, reference copies, exceptions, arrays) against
 * their nearest standard C++ counterparts. Each Case pairs two bodies, and whatever a body sets up
 * before its State loop stays untimed. The array cases share kElements, so both sides touch the
 * same number of elements.
 */
#include <sys/single_threaded.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "baselines/vector_access.h"
#include "bench.h"
#include "core/arrays/arrays.h"
#include "core/definitions/registry.h"
#include "host/host.h"

namespace duzevu::bench {
namespace {

void MakeObjects(State& state) {
  RuntimeClass* objectClass = LookupObjectDefinition(ObjectClass());
  for (auto _ : state) RuntimeUnlockObject(RuntimeNewObject(objectClass));
}

const Case kMake("core", "make and release an object", 1.5, MakeObjects,
                 Repeat([] { DoNotOptimize(std::make_shared<RuntimeObject>()); }));

void CopyRefs(State& state) {
  Ref<> object = NewInstance(ObjectClass());
  // The copy locks the object and its end unlocks it, one pair an iteration; `object` keeps the
  // count from reaching zero.
  for (auto _ : state) DoNotOptimize(Ref(object).get());
}

void CopySharedPointers(State& state) {
  // std::shared_ptr counts atomically only while the C library says that there may be other threads. Really starting
  // one would slow malloc for every later case.
  char wasSingleThreaded = std::exchange(__libc_single_threaded, false);
  auto pointer = std::make_shared<int>();
  for (auto _ : state) DoNotOptimize(std::shared_ptr(pointer).get());
  // Restored so that later cases run with the C library's own setting.
  __libc_single_threaded = wasSingleThreaded;
}

const Case kLock("core", "lock and unlock", 1.0, CopyRefs, CopySharedPointers);

// Descend<5> calls depths 4 to 1 in turn, and depth 1 calls bottom. Without noinline the levels
// could fold into one frame, leaving less to unwind.
template <int depth>
[[gnu::noinline]] void Descend(void (*bottom)()) {
  if constexpr (depth == 1) {
    bottom();
  } else {
    Descend<depth - 1>(bottom);
  }
}

const Case kRaise("core", "raise and catch through five frames", 1.0,
                  Repeat([] { host::Try([] { Descend<5>(RaiseOutOfBoundsException); }); }), Repeat([] {
                    try {
                      Descend<5>([] { throw std::out_of_range("index"); });
                    } catch (const std::out_of_range&) {
                    }
                  }));

constexpr int32_t kElements = 1'000'000;

void GetFromArray(State& state) {
  auto array = NewArray(kArrayInteger, kElements);
  for (auto _ : state) {
    for (int32_t i = 0; i < kElements; ++i) DoNotOptimize(GetElement<int32_t>(array.get(), i));
  }
}

void GetFromVector(State& state) {
  std::vector<int32_t> vector(kElements);
  // Passing the pointer to DoNotOptimize hides its target, so the call can't be resolved at
  // compile time.
  auto* at = VectorAt;
  DoNotOptimize(at);
  for (auto _ : state) {
    for (int32_t i = 0; i < kElements; ++i) DoNotOptimize(at(vector, i));
  }
}

const Case kGet("core", "checked Integer Get", 1.5, GetFromArray, GetFromVector);

const Case kAppend("core", "a million appends", 2.0, Repeat([] {
                     auto array = NewArray(kArrayInteger);
                     // At step i the array holds i elements, so inserting at index i lands at the
                     // end.
                     for (int32_t i = 0; i < kElements; ++i) InsertElement(array.get(), i, i);
                   }),
                   Repeat([] {
                     std::vector<int32_t> vector;
                     auto* append = VectorPushBack;
                     DoNotOptimize(append);
                     for (int32_t i = 0; i < kElements; ++i) append(vector, i);
                   }));

}  // namespace
}  // namespace duzevu::bench
