/*
 * Times the runtime's array sort on a million elements. Integers and Strings are compared with
 * std::sort, and patterned numbers with scattered ones under the same runtime sort. A Shape gives
 * the numbers and Words gives the strings. Both kinds of round restore the unsorted order inside
 * the timed loop, so the copying counts on both sides.
 */
#include <strings.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench.h"
#include "core/arrays/arrays.h"

namespace duzevu::bench {
namespace {

constexpr int32_t kCount = 1'000'000;

// The value at each index.
using Shape = int32_t(int32_t);
// The hash is cut to 32 bits, which gives scattered values, negative ones too, that are the same
// for both sides.
int32_t Scattered(int32_t i) { return std::hash<std::string>()(std::to_string(i)); }
int32_t Ascending(int32_t i) { return i; }
int32_t Descending(int32_t i) { return kCount - i; }
// Counts from 0 to 499,999 twice: index 500,000 gives 0 again.
int32_t TwoRuns(int32_t i) { return i % (kCount / 2); }
// Rises to 500,000 in the middle and then falls: index 600,000 gives 400,000.
int32_t OrganPipe(int32_t i) { return std::min(i, kCount - i); }
int32_t Sawtooth(int32_t i) { return i % 1000; }

template <class T>
std::vector<T> Values(Shape shape) {
  std::vector<T> values(kCount);
  for (int32_t i = 0; i < kCount; ++i) values[i] = shape(i);
  return values;
}

std::vector<std::string> Words() {
  // The fixed seed gives both sides the same words.
  std::mt19937 random(1);
  std::vector<std::string> words(kCount);
  for (std::string& word : words) {
    word.resize(4 + random() % 16);
    // About one letter in eight is a capital, so ignoring case matters to the order. Lengths run
    // from 4 to 19.
    for (char& letter : word) letter = (random() % 8 ? 'a' : 'A') + random() % 26;
  }
  return words;
}

// Each round starts by putting the elements back, as the baselines do.
template <class T>
void SortRounds(State& state, RuntimeArray* array) {
  auto* data = static_cast<T*>(array->data);
  // T must match the array's element type, and the array must hold kCount elements. For strings
  // this copies bare pointers without counting references, which stays right as long as Sort
  // merely reorders them.
  std::vector<T> unsorted(data, data + kCount);
  for (auto _ : state) {
    std::ranges::copy(unsorted, data);
    array->ops->Sort(array);
  }
}

template <class T, class Less>
void StandardSortRounds(State& state, const std::vector<T>& unsorted, Less less) {
  std::vector<T> values;
  for (auto _ : state) {
    // After the first round this reuses the vector's memory, so later rounds allocate nothing.
    values = unsorted;
    std::sort(values.begin(), values.end(), less);
    DoNotOptimize(values.data());
  }
}

template <class T>
Body SortNumbers(ArrayElementType type, Shape* shape) {
  return [=](State& state) {
    auto array = NewArray(type, kCount);
    std::ranges::copy(Values<T>(shape), static_cast<T*>(array->data));
    SortRounds<T>(state, array.get());
  };
}

void SortStrings(State& state) {
  auto array = NewArray(kArrayString);
  for (const std::string& word : Words()) AppendElement(array.get(), string(word, kEncodingUTF8));
  SortRounds<stringStorage*>(state, array.get());
}

void SortCStrings(State& state) {
  auto words = Words();
  std::vector<const char*> texts;
  // The pointers lead into words, which must therefore outlive the sorting.
  for (const std::string& word : words) texts.push_back(word.c_str());
  StandardSortRounds(state, texts, [](auto a, auto b) { return strcasecmp(a, b) < 0; });
}

const Case kIntegers("values", "sort a million Integers", 1.1, SortNumbers<int32_t>(kArrayInteger, Scattered),
                     [](State& state) { StandardSortRounds(state, Values<int32_t>(Scattered), std::less()); });
const Case kStrings("values", "sort a million Strings", 1.5, SortStrings, SortCStrings);

// Doubles take the same steps as Strings and SortWith.
Case AgainstRandom(const char* name, Shape* shape) {
  // The baseline is our own sort of scattered Doubles. A pattern may take three times as long,
  // which a sort that turned quadratic on it would far exceed.
  return {"values", name, 3.0, SortNumbers<double>(kArrayDouble, shape), SortNumbers<double>(kArrayDouble, Scattered)};
}

const Case kShapes[] = {
    AgainstRandom("sort ascending Doubles, against random ones", Ascending),
    AgainstRandom("sort descending Doubles, against random ones", Descending),
    AgainstRandom("sort two runs of Doubles, against random ones", TwoRuns),
    AgainstRandom("sort rising then falling Doubles, against random ones", OrganPipe),
    AgainstRandom("sort a sawtooth of Doubles, against random ones", Sawtooth),
    {"values", "sort rising then falling Integers, against random ones", 3.0,
     SortNumbers<int32_t>(kArrayInteger, OrganPipe), SortNumbers<int32_t>(kArrayInteger, Scattered)},
};

}  // namespace
}  // namespace duzevu::bench
