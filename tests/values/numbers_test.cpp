/*
 * Checks numeric runtime calls where plain C++ would be undefined, trap or round another way:
 * conversions, division, shifts, currency, bit fields, random numbers and colours. A currency
 * amount is an int64_t count of ten-thousandths, written here with the separator at its decimal
 * point, as in 1'5000. Fixed tables cover the edges, while generated values are held against
 * 128-bit arithmetic or a statistical bound. Random objects carry state between calls, so the
 * number and order of draws matter.
 */
#include "duzevu/numbers.h"

#include <bit>
#include <cmath>
#include <random>
#include <set>

#include "core/arrays/arrays.h"
#include "duzevu/colors.h"
#include "support/testing.h"
#include "values/numbers/bitwise.h"
#include "values/numbers/random.h"

namespace duzevu {
namespace {

const double kNaN = std::nan("");

TEST(Numbers, ConvertAtTheEdgesOfTheirRanges) {
  // The signed 32-bit target answers a number out of range with INT32_MIN, while the unsigned one
  // keeps the low 32 bits: 2^32 + 5 gives 5, and -1.5 is cut to -1 and gives UINT32_MAX.
  EXPECT_EQ(RuntimeCvtReal64ToSInt32(3e9), INT32_MIN);
  EXPECT_EQ(RuntimeCvtReal64ToUInt32(0x1p32 + 5), 5u);
  EXPECT_EQ(RuntimeCvtReal32ToUInt32(-1.5f), UINT32_MAX);
  EXPECT_EQ(RuntimeCvtReal64ToSInt64(kNaN), INT64_MIN);
  EXPECT_EQ(RuntimeCvtReal64ToUInt64(1e19), 10'000'000'000'000'000'000u);
  EXPECT_EQ(RuntimeCvtReal32ToUInt64(0x1.8p63f), 3ull << 62);
  EXPECT_EQ(RuntimeCvtUInt64ToReal64(UINT64_MAX), 0x1p64);
  EXPECT_EQ(RuntimeCvtUInt32ToCurrency(UINT32_MAX), 4294967295'0000);
  // Scaling by 10000 wraps at 64 bits: (2^63 - 1) * 10000 is -10000 modulo 2^64, the amount -1.
  EXPECT_EQ(RuntimeCvtSInt64ToCurrency(INT64_MAX), -1'0000);
  EXPECT_EQ(RuntimeCvtCurrencyToSInt32(-1'5000), -1);
  EXPECT_EQ(RuntimeCvtCurrencyToUInt64(-1'5000), UINT64_MAX);
  EXPECT_EQ(RuntimeCvtCurrencyToReal64(1'2345), 1.2345);
  // Halves of a ten-thousandth round away from zero, so 0.00005 becomes 1, and a scaled value
  // beyond int64_t, here 1e19, becomes INT64_MIN.
  std::pair<double, int64_t> amounts[] = {{0.00005, 1}, {-0.00005, -1}, {1.23456, 1'2346}, {1e15, INT64_MIN}};
  for (auto [real, amount] : amounts) EXPECT_EQ(RuntimeCvtReal64ToCurrency(real), amount) << real;
}

TEST(Numbers, DivideAndShiftWithoutTrapping) {
  struct {
    int64_t a, b, quotient, remainder;
  } cases[] = {{7, -2, -3, 1}, {-7, 2, -3, -1}, {7, -1, -7, 0}, {INT64_MIN, -1, INT64_MIN, 0}};
  for (auto [a, b, quotient, remainder] : cases) {
    EXPECT_EQ(RuntimeDivSInt64(a, b), quotient) << a << " / " << b;
    EXPECT_EQ(RuntimeModSInt64(a, b), remainder) << a << " Mod " << b;
  }
  // A zero divisor must return rather than trap; no value is fixed, only that the four calls give
  // four different ones.
  std::set<uint64_t> byZero = {uint64_t(RuntimeDivSInt64(1, 0)), uint64_t(RuntimeModSInt64(1, 0)),
                               RuntimeDivUInt64(1, 0), RuntimeModUInt64(1, 0)};
  EXPECT_EQ(byZero.size(), 4u);
  EXPECT_EQ(RuntimeDivCurrency(1, 0) % 1'0000, 0);
  EXPECT_EQ(RuntimeShiftRightInt64(-8, 65), -4);
  EXPECT_EQ(RuntimeShiftLeftInt64(-3, 64), -3);
}

TEST(Currency, MultipliesAndDividesExactly) {
  EXPECT_EQ(RuntimeDivCurrency(1'1300, 1'0000), 1'1300);
  EXPECT_EQ(RuntimeDivCurrency(-1'0000, 3'0000), -3333);
  // INT64_MAX scaled by 10000 no longer fits 64 bits although the quotient does, so the step
  // between needs a wider type.
  EXPECT_EQ(RuntimeDivCurrency(INT64_MAX, 1'0000), INT64_MAX);
  EXPECT_EQ(RuntimeMulCurrency(-1'5000, 1'5000), -2'2500);
  EXPECT_EQ(RuntimeMulCurrency(30'000'000'0000, 30'000'000'0000), 900'000'000'000'000'0000);

  std::mt19937_64 random;
  // Keeps between 1 and mostBits bits, sign included, so that small and large magnitudes both turn
  // up. With 48 and 28 bits neither result can leave int64_t, and the `| 1` below keeps the
  // divisor from being zero.
  auto anySize = [&](int mostBits) { return static_cast<int64_t>(random()) >> (63 - random() % mostBits); };
  // Whether `quotient` is exact / divisor, cut toward zero.
  auto isCut = [](__int128 exact, __int128 divisor, __int128 quotient) {
    // For -15 / 10 a quotient of -1 leaves -5, smaller than the divisor and signed like the
    // dividend; rounding down to -2 would leave 5 and fail.
    __int128 rest = exact - quotient * divisor;
    return rest / divisor == 0 && (rest == 0 || (rest < 0) == (exact < 0));
  };
  for (int i = 0; i < 100'000; ++i) {
    int64_t a = anySize(48), b = anySize(28) | 1;
    ASSERT_TRUE(isCut(__int128{a} * b, 1'0000, RuntimeMulCurrency(a, b))) << a << " * " << b;
    ASSERT_TRUE(isCut(__int128{a} * 1'0000, b, RuntimeDivCurrency(a, b))) << a << " / " << b;
  }
}

TEST(Numbers, AlmostEqualCountsTheRealsBetween) {
  double next = std::nextafter(1.0, 2.0);
  EXPECT_TRUE(RuntimeDoubleAlmostEquals(1, next, 1));
  EXPECT_FALSE(RuntimeDoubleAlmostEquals(std::nextafter(next, 2.0), 1, 1));
  EXPECT_TRUE(RuntimeDoubleAlmostEquals(0.0, -0.0, 1));
  EXPECT_TRUE(RuntimeSingleAlmostEquals(0x1p-149f, -0x1p-149f, 2));
  // 2 and -2 lie exactly 2^63 steps apart as doubles and 2^31 as floats, a distance that wraps to
  // the lowest signed value and must not be taken for a small one.
  EXPECT_FALSE(RuntimeDoubleAlmostEquals(2, -2, 1000));
  EXPECT_FALSE(RuntimeSingleAlmostEquals(2, -2, 1000));

  ReportCatcher reports;
  EXPECT_TRUE(RuntimeDoubleAlmostEquals(1, 1, 0));
  EXPECT_FALSE(RuntimeSingleAlmostEquals(1, 2, -1));
  EXPECT_EQ(reports.Take().size(), 2u);
}

TEST(Math, KeepsItsRulesForZerosHalvesAndNaN) {
  EXPECT_TRUE(std::signbit(RuntimeAbs(-0.0)));
  EXPECT_EQ(RuntimeSign(kNaN), 0);
  EXPECT_EQ(RuntimeRound(-2.5), -3);
  EXPECT_EQ(std::bit_cast<uint64_t>(RuntimeACos(1.0000001)), 0x7FF8000000000000u);
  EXPECT_EQ(RuntimeMax(kNaN, 2, nullptr), 2);

  auto more = NewArray(kArrayDouble);
  EXPECT_EQ(RuntimeMax(1, 2, more.get()), 2);
  for (double value : {5.0, -1.0, kNaN}) AppendElement(more.get(), value);
  EXPECT_EQ(RuntimeMax(1, 2, more.get()), 5);
  EXPECT_EQ(RuntimeMin(1, 2, more.get()), -1);
}

TEST(Bitwise, CombinesEveryArgument) {
  auto more = NewArray(kArrayUInt64);
  AppendElement(more.get(), uint64_t{1} << 40 | 1);
  EXPECT_EQ(RuntimeBitwiseAnd(12, 10, nullptr), 8u);
  EXPECT_EQ(RuntimeBitwiseAnd(13, 11, more.get()), 1u);
  EXPECT_EQ(RuntimeBitwiseOr(12, 10, more.get()), 0x100'0000'000Fu);
  EXPECT_EQ(RuntimeBitwiseXor(12, 10, more.get()), 0x100'0000'0007u);
}

TEST(Bitwise, ShiftsOnlyTheField) {
  // Only the low numBits bits move and those above stay: 0x181 with a field of 8 gives 0x81 << 3,
  // cut to 0x08, under the kept 0x100. A shift below zero or not less than the field width clears
  // the whole value, upper bits too.
  struct {
    uint64_t value;
    int32_t shift, numBits;
    uint64_t left, right;
  } cases[] = {
      {UINT64_MAX, 4, 32, 0xFFFFFFFFFFFFFFF0, 0xFFFFFFFF0FFFFFFF},
      {UINT64_MAX, 63, 64, uint64_t{1} << 63, 1},
      {0x181, 3, 8, 0x108, 0x110},
      {UINT64_MAX, 32, 32, 0, 0},
      {UINT64_MAX, -1, 32, 0, 0},
      {UINT64_MAX, 0, 0, 0, 0},
  };
  for (auto [value, shift, numBits, left, right] : cases) {
    EXPECT_EQ(RuntimeBitwiseShiftLeft(value, shift, numBits), left) << shift << " of " << numBits;
    EXPECT_EQ(RuntimeBitwiseShiftRight(value, shift, numBits), right) << shift << " of " << numBits;
  }
  EXPECT_EQ(Raised([] { RuntimeBitwiseShiftLeft(1, 1, 65); }), "UnsupportedFormatException");
  auto exception = host::Try([] { RuntimeBitwiseShiftRight(1, 1, -1); });
  EXPECT_EQ(UTF8Of(exception->Message), "Specifying -1 as the number of bits is not supported");
}

Ref<RandomObject> Seeded(double seed) {
  auto random = NewInstance<RandomObject>(RandomClass());
  RandomSeedSetter(random.get(), 0, seed);
  return random;
}

TEST(Random, RepeatsTheSequenceOfASeed) {
  struct {
    double seed, first, thousandth;
  } cases[] = {{-7, 0.80711944, 0.89504036}, {2.9, 0.89820108, 0.70847262}, {1e12, 0.34492838, 0.40769703}};
  for (auto [seed, first, thousandth] : cases) {
    auto random = Seeded(seed);
    EXPECT_EQ(RandomNumber(random.get()), first) << seed;
    RandomizeSeed(random.get());
    for (int i = 2; i < 1000; ++i) RandomNumber(random.get());
    EXPECT_EQ(RandomNumber(random.get()), thousandth) << seed;
  }
}

TEST(Random, GivesEachNewObjectASeedOfItsOwn) {
  std::set<double> seeds;
  for (int i = 0; i < 1000; ++i) seeds.insert(NewInstance<RandomObject>(RandomClass())->seed);
  EXPECT_EQ(seeds.size(), 1000u);
  auto random = NewInstance<RandomObject>(RandomClass());
  EXPECT_EQ(RandomNumber(Seeded(random->seed).get()), RandomNumber(random.get()));
}

TEST(Random, FillsItsRanges) {
  auto random = Seeded(1);
  std::set<int32_t> below, between, quarters;
  for (int i = 0; i < 1000; ++i) {
    below.insert(RandomNumberLessThan(random.get(), -3));
    between.insert(RandomNumberInRangeMinMax(random.get(), INT32_MAX - 1, INT32_MAX));
    // The range holds 2^32 numbers, a count that int32_t cannot hold; the shift keeps the top two
    // bits, giving one value for each quarter.
    quarters.insert(RandomNumberInRangeMinMax(random.get(), INT32_MIN, INT32_MAX) >> 30);
  }
  EXPECT_THAT(below, ElementsAre(-2, -1, 0));
  EXPECT_THAT(between, ElementsAre(INT32_MAX - 1, INT32_MAX));
  EXPECT_THAT(quarters, ElementsAre(-2, -1, 0, 1));
}

TEST(Random, GaussianFollowsTheNormalDistribution) {
  auto random = Seeded(2024);
  std::vector<double> values(400'000);
  for (double& value : values) value = RandomGaussian(random.get());
  for (double limit : {-3.6, -2.0, -0.5, 0.0, 1.0, 3.0, 3.6}) {
    // The normal distribution's share below the limit. The count's standard deviation is sqrt(n *
    // p * (1 - p)), so at limit 0 the 400000 draws may miss 200000 by about 1265.
    double share = std::erfc(-limit / std::sqrt(2.0)) / 2, expected = share * values.size();
    auto below = std::ranges::count_if(values, [&](double value) { return value < limit; });
    EXPECT_NEAR(below, expected, 4 * std::sqrt(expected * (1 - share))) << limit;
  }
}

TEST(Colors, ClampAndTruncateTheirComponents) {
  EXPECT_EQ(RuntimeRGB(300, -5, 128), 0xFF0080);
  EXPECT_EQ(RuntimeCMY(0.5, 2, -1e30), 0x7F00FF);
  EXPECT_EQ(RuntimeHSV(0.3, 0, 0.5), 0x7F7F7F);
  EXPECT_EQ(RuntimeHSV(1, 1, 1), 0xFF0000);
  EXPECT_EQ(RuntimeHSV(kNaN, 1, 1), 0);
  EXPECT_EQ(readColorRed(0xFF123456), 0x12);
  EXPECT_EQ(readColorCyan(0x00FFFF), 1);
  EXPECT_EQ(readColorYellow(0x0000CC), 0.2);
}

TEST(Colors, GoRoundTheHueCircleAndBack) {
  int32_t colors[] = {0xFF3F00, 0xBFFF00, 0x00FF3F, 0x00BFFF, 0x3F00FF, 0xFF00BF};
  for (int sextant = 0; sextant < 6; ++sextant) {
    // A quarter into a sextant the rising component is 63.75, cut to 0x3F, and the falling one
    // 191.25, cut to 0xBF. That loss is why the hue is read back only to within 0.001.
    double hue = (sextant + 0.25) / 6;
    EXPECT_EQ(RuntimeHSV(hue, 1, 1), colors[sextant]);
    EXPECT_NEAR(readColorHue(colors[sextant]), hue, 0.001);
  }
  EXPECT_EQ(readColorHue(0x808080), 0);
  EXPECT_EQ(readColorSaturation(0), 0);
  EXPECT_DOUBLE_EQ(readColorSaturation(0x336666), 0.5);
  EXPECT_EQ(readColorValue(0x336600), 0.4);
}

}  // namespace
}  // namespace duzevu
