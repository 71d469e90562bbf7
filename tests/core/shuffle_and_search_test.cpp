#include <cmath>
#include <cstring>
#include <numeric>
#include <random>

#include "core/arrays/arrays.h"
#include "duzevu/random.h"
#include "support/testing.h"

namespace duzevu {
namespace {

TEST(Rnd, IsTheMinimalStandardGenerator) {
  EXPECT_EQ(srnd(42), 0);
  std::minstd_rand0 reference(42);
  for (int i = 0; i < 10'000; ++i) ASSERT_EQ(rnd(), reference() / 0x1p31);
  double last = rnd();
  EXPECT_EQ(srnd(1), last * 0x1p31) << "the seed is the last number drawn";
}

TEST(Rnd, StaysInRangeAfterAnySeed) {
  for (double seed : {0.0, -1.0, 0.5, -0.5, 2147483647.0, 0x1p31, -1e300, 1e300, HUGE_VAL, std::nan("")}) {
    srnd(seed);
    double first = rnd(), second = rnd();
    EXPECT_TRUE(first > 0 && first < 1 && second > 0 && second < 1 && first != second) << seed;
  }
}

TEST(Shuffle, PermutesEveryShapeAndWidthAlike) {
  constexpr int kCount = 12;
  std::vector<int> order(kCount);
  std::iota(order.begin(), order.end(), 0);
  srnd(7);
  for (int count = kCount; count > 1; --count) std::swap(order[count - 1], order[static_cast<int>(count * rnd())]);
  double nextDraw = rnd();

  Ref<RuntimeArray> arrays[] = {
      NewArray(kArrayBoolean, kCount),
      NewArray(kArrayUInt16, kCount),
      Adopt(CreateArray(2, kArraySingle, 0, kCount - 1)),
      Adopt(CreateArray(3, kArrayPtr, 1, 2, 1)),
      Adopt(RuntimeCreateStructureArray(string("Odd").get(), 1, 11, kCount - 1)),
  };
  for (auto& array : arrays) {
    size_t width = array->ops->ElementSize(array.get());
    auto* bytes = static_cast<char*>(array->data);
    std::string expected;
    for (int i = 0; i < kCount; ++i) {
      std::memset(bytes + i * width, 'a' + i, width);
      expected.append(width, 'a' + order[i]);
    }
    srnd(7);
    array->ops->Shuffle(array.get());
    EXPECT_EQ(std::string_view(bytes, kCount * width), expected);
    EXPECT_EQ(rnd(), nextDraw);
  }

  srnd(7);
  for (int32_t count : {0, 1}) arrays[0]->ops->Shuffle(NewArray(kArrayBoolean, count).get());
  arrays[0]->ops->Shuffle(nullptr);
  EXPECT_EQ(srnd(0), 7) << "nothing to shuffle draws nothing";
}

template <class T>
Ref<RuntimeArray> ArrayOf(ArrayElementType type, std::initializer_list<T> values) {
  auto array = NewArray(type);
  for (const T& value : values) AppendElement(array.get(), value);
  return array;
}

template <class T>
int32_t IndexOf(const Ref<RuntimeArray>& array, const T& value, int32_t start = 0) {
  using Slot = int32_t(RuntimeArray*, decltype(SlotValue(value)), int32_t);
  return CodeAs<Slot>(array->ops->IndexOf)(array.get(), SlotValue(value), start);
}

TEST(IndexOf, ComparesAsTheElementTypeDoes) {
  EXPECT_EQ(IndexOf(ArrayOf(kArrayInt8, {1, -1}), 255), 1);
  EXPECT_EQ(IndexOf(ArrayOf<int64_t>(kArrayInt64, {5, 5 + (1L << 32)}), 5 + (1L << 32)), 1);
  auto reals = ArrayOf(kArrayDouble, {std::nan(""), -0.0});
  EXPECT_EQ(IndexOf(reals, std::nan("")), -1);
  EXPECT_EQ(IndexOf(reals, 0.0), 1);
  auto texts = ArrayOf<string>(kArrayString, {"plum", "pear", ""});
  EXPECT_EQ(IndexOf(texts, string("PEAR")), 1);
  EXPECT_EQ(IndexOf(texts, Text("pear", kEncodingUTF16)), 1);
  EXPECT_EQ(IndexOf(texts, string()), 2);
  EXPECT_EQ(IndexOf(texts, string("pea")), -1);
  // "ア" and "ヂ" in Shift-JIS, whose second bytes are "A" and "a"
  EXPECT_EQ(IndexOf(ArrayOf<string>(kArrayString, {string("\x83\x41", 2561), string("\x83\x61", 2561)}),
                    string("\x83\x61", 2561)),
            1);
}

TEST(IndexOf, ChecksTheStartUnlessEmpty) {
  auto array = ArrayOf(kArrayInteger, {4, 5, 4});
  EXPECT_EQ(IndexOf(array, 4, -1), 0);
  EXPECT_EQ(IndexOf(array, 4, 1), 2);
  EXPECT_EQ(IndexOf(array, 5, 2), -1);
  for (int32_t start : {-2, 3}) EXPECT_EQ(Raised([&] { IndexOf(array, 4, start); }), "OutOfBoundsException");
  EXPECT_EQ(IndexOf(NewArray(kArrayInteger), 4, 99), -1);
}

TEST(CastWrapper, SearchesAndShufflesTheWrappedArrayAsItIsNow) {
  ObjectLeakCheck leaks;
  auto array = NewArray(kArrayObject, 1);
  auto wrapper = Adopt(RuntimeCreateArrayCastWrapper(array.get(), ClassOfDefinition(ObjectClass())));
  Ref<> last;
  for (int i = 0; i < 100; ++i) AppendElement(array.get(), last = NewInstance(ObjectClass()));
  EXPECT_EQ(IndexOf(wrapper, last), 100);
  EXPECT_EQ(IndexOf(wrapper, Ref<>()), 0);
  srnd(1);  // whose first draw is tiny, and so sends the first element to the end
  wrapper->ops->Shuffle(wrapper.get());
  EXPECT_EQ(IndexOf(array, Ref<>()), 100);
  EXPECT_EQ(last->refCount, 2);
}

}  // namespace
}  // namespace duzevu
