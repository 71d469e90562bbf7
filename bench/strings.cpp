/*
 * Times making, joining and looking up strings against malloc, std::string and std::unordered_map.
 * The join runs the same template for both types, and the maps are filled before their timed
 * loops.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench.h"
#include "text/string_map.h"

namespace duzevu::bench {
namespace {

// Not constant, so that the compiler cannot fold either side.
std::string_view sSixteen = "0123456789abcdef";

const Case kMake("text", "make and release a 16-byte string", 1.5, Repeat([] {
                   // The compiler must assume that this changes the view, so it reads the address
                   // and length again each time.
                   DoNotOptimize(sSixteen);
                   DoNotOptimize(string(sSixteen, kEncodingUTF8).get());
                 }),
                 Repeat([] {
                   DoNotOptimize(sSixteen);
                   // One allocation, one copy and one release: about the least that a string on
                   // the heap can cost.
                   void* block = std::malloc(sSixteen.size());
                   DoNotOptimize(std::memcpy(block, sSixteen.data(), sSixteen.size()));
                   std::free(block);
                 }));

template <class Text>
void Join(State& state) {
  // The result has 26 + 18 = 44 characters, too many for the buffer inside a std::string in the
  // common libraries, so the baseline allocates too.
  Text a = "The quick brown fox jumps ", b = "over the lazy dog.";
  for (auto _ : state) {
    Text joined = a + b;
    DoNotOptimize(joined);
  }
}

const Case kJoin("text", "join two strings", 1.2, Join<string>, Join<std::string>);

std::string Key(int number) { return "PropertyName" + std::to_string(number); }

void LookUpInStringMap(State& state) {
  StringMap<int> map;
  std::vector<string> keys;
  for (int i = 0; i < 1000; ++i) map.AddEntry(keys.emplace_back(Key(i).c_str()), i);
  for (auto _ : state) {
    // One iteration looks up all 1,000 keys, each of them present.
    for (const string& key : keys) DoNotOptimize(map.GetEntry(key));
  }
}

void LookUpInUnorderedMap(State& state) {
  std::unordered_map<std::string, int> map;
  std::vector<std::string> keys;
  for (int i = 0; i < 1000; ++i) map[keys.emplace_back(Key(i))] = i;
  for (auto _ : state) {
    for (const std::string& key : keys) DoNotOptimize(map.find(key));
  }
}

const Case kLookUp("text", "StringMap look-up", 1.5, LookUpInStringMap, LookUpInUnorderedMap);

}  // namespace
}  // namespace duzevu::bench
