/*
 * Checks the basic containers and the token table by what their callers can see: capacities,
 * counts, values in order and the addresses that tokens lead to. The two growth tests fill a
 * container until its storage has to change, then compare the contents with values known
 * beforehand.
 */
#include "base/simple_vector.h"
#include "base/small_vector.h"
#include "base/tokens.h"
#include "support/testing.h"

namespace duzevu {
namespace {

TEST(SimpleVector, GrowsAndShrinksInSteps) {
  struct {
    uint32_t growBy, grown, shrunk;
  } cases[] = {{0, 128, 16}, {20, 80, 20}};
  // With a growBy of 0, 70 items end at a capacity of 128; with 20 they end at 80, the first
  // multiple of 20 that holds them.
  for (auto [growBy, grown, shrunk] : cases) {
    SimpleVector<int> vector(growBy);
    for (int i = 0; i < 70; ++i) vector.Append(i);
    EXPECT_EQ(vector.Capacity(), grown);
    while (vector.Count() > 2) vector.Remove(1);
    EXPECT_LE(vector.Capacity(), 2 * shrunk);
    EXPECT_EQ(std::vector(vector.begin(), vector.end()), (std::vector{0, 69}));
  }
}

TEST(SimpleVector, ReportsMisuseAndTouchesNothing) {
  ReportCatcher reports;
  SimpleVector<int> vector;
  vector.Last() = vector.Pop() + 1;
  vector.SetCapacity(16);
  // Index 16 is refused at a capacity of 16, while index 5 further down is within it and raises
  // the count from 0 to 6.
  vector[16] = 1;
  EXPECT_EQ(reports.Take().size(), 3u);
  EXPECT_EQ(vector.Count(), 0u);
  vector[5] = 1;
  EXPECT_EQ(vector.Count(), 6u);
}

// Lists that stay in place and lists that spilled, each moved from: the values and their order survive, and what was
// moved from is empty and takes values again.
TEST(SmallVector, KeepsItsValuesWhenItSpillsAndWhenItMoves) {
  for (int count : {0, 3, 4, 5, 9, 40}) {
    SmallVector<int, 4> list;
    std::vector<int> expected;
    for (int i = 0; i < count; ++i) {
      list.push_back(i * 7);
      expected.push_back(i * 7);
    }
    EXPECT_EQ(std::vector(list.begin(), list.end()), expected) << count;
    SmallVector<int, 4> moved(std::move(list));
    EXPECT_EQ(std::vector(moved.begin(), moved.end()), expected) << count;
    EXPECT_TRUE(list.empty());
    for (int i = 0; i < 6; ++i) list.push_back(i);
    EXPECT_EQ(std::vector(list.begin(), list.end()), (std::vector{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(std::vector(moved.begin(), moved.end()), expected) << count;
  }
}

TEST(Tokens, LeadBackOnlyWhileLiveAndToTheirOwnType) {
  int referent = 0;
  int32_t token = TokenFor(&referent);
  EXPECT_EQ(TokenFor(&referent), token);
  EXPECT_EQ(AddressOfToken<int>(token), &referent);
  EXPECT_EQ(AddressOfToken<char>(token), nullptr);
  RevokeToken(&referent);
  EXPECT_NE(TokenFor(&referent), token);
  // The line above gave the same address a new token, and the old one must stay dead all the same.
  EXPECT_EQ(AddressOfToken<int>(token), nullptr);
}

}  // namespace
}  // namespace duzevu
