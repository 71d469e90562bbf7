#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <random>

#include "base/sanitizers.h"
#include "core/arrays/arrays.h"
#include "support/memory.h"
#include "support/testing.h"

namespace duzevu {
namespace {

template <class T>
Ref<RuntimeArray> ArrayWith(ArrayElementType type, const std::vector<T>& values) {
  auto array = NewArray(type, values.size());
  std::ranges::copy(values, static_cast<T*>(array->data));
  return array;
}

template <class T>
std::vector<T> ValuesOf(const Ref<RuntimeArray>& array) {
  return {static_cast<T*>(array->data), static_cast<T*>(array->data) + ElementCount(array.get())};
}

std::vector<int32_t> Indices(size_t count) {
  std::vector<int32_t> indices(count);
  std::iota(indices.begin(), indices.end(), 0);
  return indices;
}

template <class... Arrays>
void SortWith(const Ref<RuntimeArray>& keys, const Arrays&... others) {
  keys->ops->SortWith(keys.get(), others.get()..., nullptr);
}

template <class T>
void ExpectSortedAs(ArrayElementType type) {
  std::mt19937_64 random(type);
  // Scattered values, and runs: rising then falling across zero, two rising runs, five falling ones, four falling
  // ones with ties; the extremes of the type alone, in a few runs and in many, and one value throughout.
  constexpr T kLeast = std::numeric_limits<T>::lowest(), kMost = std::numeric_limits<T>::max();
  std::function<T(int64_t, int64_t)> shapes[] = {
      [&](int64_t, int64_t) { return static_cast<int64_t>(random()); },
      [](int64_t i, int64_t count) { return std::min(i, count - i) - count / 4; },
      [](int64_t i, int64_t count) { return i % (count / 2 + 1); },
      [](int64_t i, int64_t count) { return -(i % (count / 5 + 1)); },
      [](int64_t i, int64_t count) { return -(i % (count / 4 + 1)) / 3; },
      [&](int64_t i, int64_t count) -> T { return i < count / 3   ? kMost
                                                  : i < count / 2 ? kLeast
                                                                  : kMost; },
      [&](int64_t i, int64_t) -> T { return (i * 7 + i / 5) % 3 == 0 ? kLeast : kMost; },
      [&](int64_t, int64_t) -> T { return kLeast; },
  };
  for (size_t count : {0, 1, 16, 17, 1000, 1023, 1024, 1025, 5000}) {
    for (const auto& shape : shapes) {
      std::vector<T> values(count);
      for (size_t i = 0; i < count; ++i) values[i] = shape(i, count);
      auto plain = ArrayWith(type, values), keys = ArrayWith(type, values), beside = ArrayWith(type, values);
      plain->ops->Sort(plain.get());
      SortWith(keys, beside);
      std::ranges::sort(values);
      for (auto& array : {plain, keys, beside}) EXPECT_EQ(ValuesOf<T>(array), values) << type << ", " << count;
    }
  }
}

TEST(Sort, OrdersEachTypeByItsOwnSignAndWidth) {
  ExpectSortedAs<int8_t>(kArrayInt8);
  ExpectSortedAs<int8_t>(kArrayBoolean);
  ExpectSortedAs<uint8_t>(kArrayUInt8);
  ExpectSortedAs<int16_t>(kArrayInt16);
  ExpectSortedAs<uint16_t>(kArrayUInt16);
  ExpectSortedAs<int32_t>(kArrayInteger);
  ExpectSortedAs<int32_t>(kArrayColor);
  ExpectSortedAs<uint32_t>(kArrayUInt32);
  ExpectSortedAs<int64_t>(kArrayInt64);
  ExpectSortedAs<int64_t>(kArrayCurrency);
  ExpectSortedAs<uint64_t>(kArrayUInt64);
  ExpectSortedAs<intptr_t>(kArrayPtr);
  ExpectSortedAs<float>(kArraySingle);
  ExpectSortedAs<double>(kArrayDouble);
  EXPECT_FALSE(NewArray(kArrayObject)->ops->Sort);
  EXPECT_FALSE(Adopt(CreateArray(2, kArrayInteger, 1, 1))->ops->SortWith);
}

TEST(Sort, PutsTiesInAFixedOrder) {
  auto texts = NewArray(kArrayString);
  for (auto text : {"b", "É", "B", "", "é", "a"}) AppendElement(texts.get(), Text(text));
  texts->ops->Sort(texts.get());
  EXPECT_THAT(TextsOf(texts.get()), ElementsAre("", "a", "b", "B", "É", "é"));

  for (size_t count : {16, 17}) {
    auto expected = Indices(count);
    auto rows = ArrayWith(kArrayInteger, expected);
    SortWith(NewArray(kArrayInteger, count), rows);
    if (count > 16) std::ranges::rotate(expected, expected.end() - 1);
    EXPECT_EQ(ValuesOf<int32_t>(rows), expected);
  }

  auto reals = ArrayWith<double>(kArrayDouble, {9, 8, NAN, 2, 1});
  reals->ops->Sort(reals.get());
  EXPECT_THAT(ValuesOf<double>(reals), ElementsAre(8, 9, testing::IsNan(), 1, 2));
}

// Quicksort alone would take 4e10 steps.
TEST(Sort, CopesWithTwoAscendingRuns) {
  std::vector<double> values(400'000);
  for (size_t i = 0; i < values.size(); ++i) values[i] = i % (values.size() / 2);
  auto array = ArrayWith(kArrayDouble, values);
  array->ops->Sort(array.get());
  std::ranges::sort(values);
  EXPECT_TRUE(ValuesOf<double>(array) == values);
}

TEST(SortWith, KeepsRowsTogether) {
  ObjectLeakCheck leaks;
  constexpr int32_t kCount = 200;
  auto order = Indices(kCount);
  std::ranges::shuffle(order, std::mt19937(1));
  auto keys = ArrayWith(kArrayInteger, order), objects = NewArray(kArrayObject);
  auto structures = Adopt(RuntimeCreateStructureArray(string("Triple").get(), 1, 3, kCount - 1));
  // The wrapper is made first, so that the buffer it saw is gone.
  auto wrapper = Adopt(RuntimeCreateArrayCastWrapper(objects.get(), ClassOfDefinition(ObjectClass())));
  std::vector<Ref<>> byKey(kCount);
  for (int32_t i = 0; i < kCount; ++i) {
    AppendElement(objects.get(), byKey[order[i]] = NewInstance(ObjectClass()));
    std::memset(static_cast<char*>(structures->data) + 3 * i, order[i], 3);
  }

  SortWith(keys, structures, wrapper, keys, objects, structures);
  EXPECT_EQ(ValuesOf<int32_t>(keys), Indices(kCount));
  for (int32_t i = 0; i < kCount; ++i) {
    EXPECT_EQ(GetElement<Ref<>>(objects.get(), i), byKey[i]);
    EXPECT_EQ(std::string(GetElement<char*>(structures.get(), i), 3), std::string(3, i));
  }
}

TEST(SortWith, RefusesAnotherShapeBeforeMovingAnything) {
  auto keys = ArrayWith<int32_t>(kArrayInteger, {2, 1}), fitting = ArrayWith<int32_t>(kArrayInteger, {2, 1});
  for (auto& misfit : {NewArray(kArrayInteger, 1), Adopt(CreateArray(2, kArrayInteger, 1, 0))}) {
    EXPECT_EQ(Raised([&] { SortWith(keys, fitting, misfit); }), "OutOfBoundsException");
  }
  EXPECT_THAT(ValuesOf<int32_t>(keys), ElementsAre(2, 1));
  EXPECT_THAT(ValuesOf<int32_t>(fitting), ElementsAre(2, 1));
  EXPECT_EQ(Raised([&] { SortWith(NewArray(kArrayInteger), fitting); }), "OutOfBoundsException");
  EXPECT_EQ(Raised([&] { SortWith(NewArray(kArrayString), fitting); }), "");
}

// As an array that cannot grow, a sort without room for its work raises, and the rows stay as they were.
TEST(SortWith, RefusesWithoutMemoryAndMovesNothing) {
  if (kAddressSanitized) GTEST_SKIP() << "the sanitizer reserves the address space that the limit counts";
  constexpr size_t kCount = 1 << 22, kLessThanTheWork = 8 << 20;
  std::vector<int32_t> falling(kCount);
  for (size_t i = 0; i < kCount; ++i) falling[i] = kCount - i;
  auto keys = ArrayWith(kArrayInteger, falling), rows = ArrayWith(kArrayInteger, falling);
  EXPECT_TRUE(HoldsWithinMemory(kLessThanTheWork, [&] {
    bool refused = Raised([&] { SortWith(keys, rows); }) == "OutOfMemoryException";
    auto same = [&](const Ref<RuntimeArray>& array) {
      return std::equal(falling.begin(), falling.end(), static_cast<int32_t*>(array->data));
    };
    errno = 0;  // the refusal is the outcome looked for
    return refused && same(keys) && same(rows);
  }));
}

}  // namespace
}  // namespace duzevu
