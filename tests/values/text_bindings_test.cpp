#include "core/arrays/arrays.h"
#include "core/definitions/global_functions.h"
#include "duzevu/string_functions.h"
#include "support/testing.h"

namespace duzevu {
namespace {

TEST(TextBindings, SplitAndJoinUseStringArrays) {
  ObjectLeakCheck leaks;
  auto fields = Adopt(StringSplit(Text("aXéx").get(), string("x").get()));
  EXPECT_THAT(TextsOf(fields.get()), ElementsAre("a", "é", ""));
  EXPECT_EQ(TakeText(StringJoin(fields.get(), string(", ").get())), "a, é, ");
  EXPECT_THAT(TextsOf(Adopt(StringSplitB(Text("é").get(), nullptr)).get()), ElementsAre("\xC3", "\xA9"));
  EXPECT_EQ(ElementCount(Adopt(StringSplit(nullptr, nullptr)).get()), 0);
  EXPECT_EQ(StringJoin(nullptr, nullptr), nullptr);
}

TEST(TextBindings, EndOfLineActsAsALineFeed) {
  auto endOfLine = Adopt(RuntimeGetEndOfLineObject());
  EXPECT_EQ(host::ClassNameOf(endOfLine.get()), "EndOfLine");
  EXPECT_EQ(TakeText(RuntimeEndOfLineAdd(endOfLine.get(), Text("é", kEncodingUTF16).get())), "\né");
  EXPECT_EQ(TakeText(RuntimeEndOfLineAddRight(endOfLine.get(), string("a").get())), "a\n");
  EXPECT_EQ(RuntimeEndOfLineCompare(endOfLine.get(), Text("\n", kEncodingUTF16).get()), 0);
  EXPECT_LT(RuntimeEndOfLineCompare(endOfLine.get(), string("\r").get()), 0);
}

TEST(TextBindings, APlainFunctionIsFoundBeforeItsMethodForm) {
  const PropertyMethod* mid = GetIntrinsicFunction("mid");
  ASSERT_TRUE(mid);
  EXPECT_FALSE(mid->kind & PropertyMethod::kExtends);
}

}  // namespace
}  // namespace duzevu
