/*
 * Checks that a cursor fills itself lazily from its NextObject handler, keeps each object it has
 * pulled, and reads on after a pull that raised. The second test feeds it one object without end
 * and expects a refusal when memory runs out, with the cursor still usable afterwards.
 */
#include "values/object_cursor.h"

#include "base/sanitizers.h"
#include "support/memory.h"
#include "support/testing.h"

namespace duzevu {
namespace {

TEST(ObjectCursor, PullsOnlyAsFarAsItIsReadAndKeepsWhatItPulled) {
  ObjectLeakCheck leaks;
  auto cursor = NewInstance<ObjectCursorObject>(ObjectCursorClass());
  int pulls = 0;
  host::AddHandler(cursor.get(), "NextObject", [&](RuntimeObject*) -> RuntimeObject* {
    // Pulls 1, 2 and 4 yield objects, the third raises and the fifth ends the source, so the
    // second count finds three items and the last read pulls nothing more.
    if (++pulls == 3) RaiseNilObjectException();
    return pulls == 3 || pulls > 4 ? nullptr : CreateInstance(ObjectClass());
  });
  EXPECT_FALSE(objectCursorGetItem(cursor.get(), 0));
  Ref<> first = Adopt(objectCursorNextObject(cursor.get()));
  EXPECT_TRUE(Adopt(objectCursorGetItem(cursor.get(), 2)));
  EXPECT_EQ(Adopt(objectCursorGetItem(cursor.get(), 1)), first);
  EXPECT_EQ(pulls, 2);

  EXPECT_EQ(Raised([&] { objectCursorCountGetter(cursor.get()); }), "NilObjectException");
  EXPECT_EQ(objectCursorCountGetter(cursor.get()), 3);
  EXPECT_FALSE(objectCursorGetItem(cursor.get(), 4));
  EXPECT_EQ(pulls, 5);
}

// A source that never ends, because it hands out the same object again and again, fills memory with references alone.
TEST(ObjectCursor, RefusesToGrowPastTheMemoryThatIsLeft) {
  if (kAddressSanitized) GTEST_SKIP() << "the sanitizer reserves the address space that the limit counts";
  auto cursor = NewInstance<ObjectCursorObject>(ObjectCursorClass());
  Ref<> same = Adopt(CreateInstance(ObjectClass()));
  host::AddHandler(cursor.get(), "NextObject", [&](RuntimeObject*) { return Retained(same.get()); });
  EXPECT_TRUE(HoldsWithinMemory(64 << 20, [&] {
    bool refused = Raised([&] { objectCursorCountGetter(cursor.get()); }) == "OutOfMemoryException";
    // The test's own reference is taken off, leaving one for each place the cursor has filled.
    int32_t pulled = same->refCount - 1;
    errno = 0;  // the refusal is the outcome looked for
    return refused && pulled > 1'000'000 && Raised([&] { Adopt(objectCursorGetItem(cursor.get(), pulled)); }).empty();
  }));
}

}  // namespace
}  // namespace duzevu
