// The class Random: an additive lagged-Fibonacci generator, and the Ziggurat method for normal deviates. Programs rely
// on a seed giving the same numbers in every release.

#include "values/numbers/random.h"

#include <array>
#include <chrono>
#include <cmath>

#include "base/placement.h"
#include "base/real_to_integer.h"
#include "core/definitions/class_table.h"

namespace duzevu {
namespace {

constexpr uint32_t kWords = RandomObject::kWords, kFirstTap = 23, kSecondTap = 54;
constexpr uint32_t kModulus = 100'000'000;
constexpr uint64_t kSeedMultiplier = 31'415'821;

// Layers of equal area under the bell curve. Layer 0 is the base, with the tail.
struct Ziggurat {
  static constexpr int kLayers = 128;
  static constexpr double kTailStart = 3.442619855899;
  static constexpr double kLayerArea = 0.00991256303526217;

  static double Bell(double x) { return std::exp(-x * x / 2); }

  Ziggurat() {
    edge[0] = kLayerArea / Bell(kTailStart);
    edge[1] = kTailStart;
    for (int i = 1; i < kLayers - 1; ++i) edge[i + 1] = std::sqrt(-2 * std::log(kLayerArea / edge[i] + Bell(edge[i])));
    for (int i = 0; i < kLayers; ++i) covered[i] = edge[i + 1] / edge[i];
  }

  std::array<double, kLayers + 1> edge = {};
  std::array<double, kLayers> covered = {};  // the share of a layer that lies wholly under the curve
};

double DrawTail(RandomObject* self) {
  while (true) {
    double a = std::log(RandomNumber(self)) / Ziggurat::kTailStart;
    double b = std::log(RandomNumber(self));
    if (a * a <= -2 * b) return Ziggurat::kTailStart - a;
  }
}

void SeedRandomTable(RandomObject* self) {
  auto& table = self->table;
  table[0] = Saturate32Unsigned(self->seed);
  for (uint32_t k = 1; k < kWords; ++k) table[k] = (kSeedMultiplier * table[k - 1] + 1) % kModulus;
  self->index = 0;
}

}  // namespace

ObjectDefinition* RandomClass() {
  return DefineClass<RandomObject>("Random", [](auto& table) {
    table.Initializer(LINK(RandomConstructor));
    table.Property("Seed", doubleType, LINK(doubleGetter), LINK(RandomSeedSetter))
        .Argument(OffsetOf(&RandomObject::seed));
    table.Function("Number", doubleType, LINK(RandomNumber));
    table.Function("LessThan", integerType, LINK(RandomNumberLessThan), Param("range", integerType));
    table.Function("InRange", integerType, LINK(RandomNumberInRangeMinMax), Param("minRange", integerType),
                   Param("maxRange", integerType));
    table.Function("Gaussian", doubleType, LINK(RandomGaussian));
    table.Sub("RandomizeSeed", LINK(RandomizeSeed));
  });
}

}  // namespace duzevu

using namespace duzevu;

void RandomConstructor(RandomObject* self) {
  RandomizeSeed(self);
  SeedRandomTable(self);
}

void RandomSeedSetter(RandomObject* self, intptr_t, double seed) {
  self->seed = seed;
  SeedRandomTable(self);
}

void RandomizeSeed(RandomObject* self) {
  using namespace std::chrono;
  // Many objects can be made within a microsecond, so each call also takes a long stride away from the last.
  constexpr uint64_t kStride = 0x9E3779B9;
  static uint64_t calls = 0;
  uint64_t uptime = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  uint64_t clocks = uptime ^ system_clock::to_time_t(system_clock::now());
  self->seed = (clocks + kStride * calls++) % UINT32_MAX;
}

double RandomNumber(RandomObject* self) {
  auto& table = self->table;
  uint32_t index = self->index = (self->index + 1) % kWords;
  table[index] = (table[(index + kFirstTap) % kWords] + table[(index + kSecondTap) % kWords]) % kModulus;
  return table[index] / double{kModulus};
}

int32_t RandomNumberLessThan(RandomObject* self, int32_t range) { return Trunc32(range * RandomNumber(self)); }

int32_t RandomNumberInRangeMinMax(RandomObject* self, int32_t minRange, int32_t maxRange) {
  return minRange + Trunc64((int64_t{maxRange} + 1 - minRange) * RandomNumber(self));
}

double RandomGaussian(RandomObject* self) {
  DUZEVU_SPARSE_STATIC static const Ziggurat ziggurat;
  while (true) {
    double across = 2 * RandomNumber(self) - 1;
    int layer = RandomNumberLessThan(self, Ziggurat::kLayers);
    double outer = ziggurat.edge[layer], inner = ziggurat.edge[layer + 1], x = across * outer;
    if (ziggurat.covered[layer] > std::abs(across)) return x;
    if (layer == 0) return across < 0 ? -DrawTail(self) : DrawTail(self);

    // The layer's bottom and top, relative to the curve's height at x.
    double bottom = std::exp(-(outer * outer - x * x) / 2), top = std::exp(-(inner * inner - x * x) / 2);
    if (top + RandomNumber(self) * (bottom - top) < 1) return x;
  }
}
