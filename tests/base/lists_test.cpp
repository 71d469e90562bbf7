/*
 * Checks Array by writing letters as doubles and reading them back as one string, so that a single
 * comparison covers count, order and values. The two sorting functions are checked against the
 * standard sort on short random lists, from a fixed seed that makes each run the same.
 */
#include <algorithm>
#include <random>

#include "base/array.h"
#include "base/sorter.h"
#include "support/testing.h"

namespace duzevu {
namespace {

std::string Letters(const Array& array) {
  std::string letters;
  for (int32_t i = 0; i < array.GetCount(); ++i) letters += static_cast<char>(array.GetDoubleElement(i));
  return letters;
}

TEST(Array, MovesItsItems) {
  Array array;
  for (char letter : "qrst"sv) array.AppendDoubleElement(letter);
  array.InsertDoubleElement(0, 'p');
  // Trades two neighbouring runs of unequal length for one another: from "pqrst", the two items at
  // 3 change places with the one at 0, which gives "stqrp".
  array.SwapElements(3, 2, 0, 1);
  EXPECT_EQ(Letters(array), "stqrp");
  array.RemoveElement(1);
  array.SetCount(5);
  EXPECT_EQ(Letters(array), "sqrp\0"sv);
  for (int i = 0; i < 10'000; ++i) array.AppendItem(&array);
  EXPECT_EQ(array.GetElement(10'004), &array);
}

TEST(Array, ReportsABadIndexAndChangesNothing) {
  Array array;
  array.AppendDoubleElement('a');
  ReportCatcher reports;
  EXPECT_EQ(array.GetElement(-1), nullptr);
  array.SetDoubleElement(1, 'b');
  array.InsertDoubleElement(2, 'b');
  array.RemoveElement(1);
  array.SwapElements(0, 1, 1, 1);
  EXPECT_EQ(reports.Take().size(), 5u);
  EXPECT_EQ(Letters(array), "a");
}

struct Numbers final : sorterDelegate {
  bool Compare(int32_t a, int32_t b) override { return items.at(a) < items.at(b); }
  void Swap(int32_t a, int32_t b) override { std::swap(items.at(a), items.at(b)); }
  std::vector<int> items;
};

TEST(Sorter, BothSortsAgreeWithTheStandardOne) {
  std::mt19937 random(3);
  for (int count = 0; count < 100; ++count) {
    Numbers numbers;
    for (int i = 0; i < count; ++i) numbers.items.push_back(random() % 30);
    std::vector<int> expected = numbers.items, items = numbers.items;
    std::ranges::sort(expected);
    sorter(count, &numbers);
    EXPECT_EQ(numbers.items, expected);

    // The direction of -1 flips the sign of the difference, so 5 against 3 gives -2 and the larger
    // value goes first. Reversing the result makes it comparable with the ascending list.
    orderSorter(
        0, count, [&](int a, int b, sortDirection direction) { return direction * (items.at(a) - items.at(b)); },
        [&](int a, int b, sortDirection) { std::swap(items.at(a), items.at(b)); }, -1);
    std::ranges::reverse(items);
    EXPECT_EQ(items, expected);
  }
}

}  // namespace
}  // namespace duzevu
