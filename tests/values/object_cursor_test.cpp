#include "values/object_cursor.h"

#include "support/testing.h"

namespace duzevu {
namespace {

TEST(ObjectCursor, PullsOnlyAsFarAsItIsReadAndKeepsWhatItPulled) {
  ObjectLeakCheck leaks;
  auto cursor = NewInstance<ObjectCursorObject>(ObjectCursorClass());
  int pulls = 0;
  host::AddHandler(cursor.get(), "NextObject", [&](RuntimeObject*) -> RuntimeObject* {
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

}  // namespace
}  // namespace duzevu
