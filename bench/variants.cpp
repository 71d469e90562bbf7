/*
 * Times a boxed Dictionary against std::unordered_map, and a single boxed Integer against a
 * shared_ptr. Each fill body draws its keys before the timed loop, then stores a running count
 * under every key and reads all of them back. The boxes made for the dictionary calls are part of
 * the measured work, while the map takes its keys unboxed.
 */
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench.h"
#include "core/definitions/registry.h"
#include "duzevu/variants.h"
#include "values/dictionary/dictionary_class.h"

namespace duzevu::bench {
namespace {

constexpr int32_t kCount = 1'000'000;

template <class Make>
auto Keys(Make make) {
  // The fixed seed gives the dictionary and the map the same numbers in the same order, so both
  // meet the same repeated keys.
  std::mt19937 random(1);
  std::vector<decltype(make(0))> keys;
  // The 32-bit draw becomes a signed number, so about half of the keys are negative.
  for (int32_t i = 0; i < kCount; ++i) keys.push_back(make(random()));
  return keys;
}

int32_t Number(int32_t number) { return number; }
std::string Name(int32_t number) { return "customer " + std::to_string(number); }
string NameString(int32_t number) { return {Name(number), kEncodingUTF8}; }

// The temporary Ref lasts to the end of the full expression, so a pointer taken with get()
// outlives the call it is passed to.
Ref<> Boxed(int32_t number) { return Adopt(Int32ToVariant(number)); }
Ref<> Boxed(const string& text) { return Adopt(StringToVariant(text.get())); }

// Every key and value is boxed where it is used, as in a compiled program.
template <auto make>
void FillDictionary(State& state) {
  auto keys = Keys(make);
  for (auto _ : state) {
    auto dictionary = NewInstance<DictionaryObject>(DictionaryClass());
    int32_t count = 0;
    for (auto& key : keys) dictionaryValueSetter(dictionary.get(), Boxed(key).get(), Boxed(++count).get());
    for (auto& key : keys) {
      DoNotOptimize(VariantToInt32(Adopt(dictionaryValueGetter(dictionary.get(), Boxed(key).get())).get()));
    }
  }
}

template <auto make>
void FillMap(State& state) {
  auto keys = Keys(make);
  for (auto _ : state) {
    std::unordered_map<decltype(make(0)), int32_t> map;
    int32_t count = 0;
    for (auto& key : keys) map[key] = ++count;
    for (auto& key : keys) DoNotOptimize(map.at(key));
  }
}

const Case kIntegerKeys("values", "store and read a million Integer keys", 2.0, FillDictionary<Number>,
                        FillMap<Number>);
const Case kStringKeys("values", "store and read a million String keys", 2.0, FillDictionary<NameString>,
                       FillMap<Name>);

const Case kBoxing("values", "box and unbox an Integer", 2.5,
                   Repeat([] { DoNotOptimize(VariantToInt32(Boxed(7).get())); }), Repeat([] {
                     // Handing the pointer to DoNotOptimize keeps the allocation from being
                     // optimized away.
                     auto box = std::make_shared<int32_t>(7);
                     DoNotOptimize(box);
                     DoNotOptimize(*box);
                   }));

}  // namespace
}  // namespace duzevu::bench
