#include "core/arrays/arrays.h"

#include "core/objects/objects.h"
#include "core/objects/weak_refs.h"

#include <map>
#include <optional>
#include <random>

#include "support/memory.h"
#include "support/testing.h"

namespace duzevu {
namespace {

template <class V>
V Get(RuntimeArray* array, auto... indices) {
  return CodeAs<V(RuntimeArray*, ...)>(array->ops->Get)(array, indices...);
}

template <class V>
void Set(RuntimeArray* array, V value, auto... indices) {
  CodeAs<void(RuntimeArray*, V, ...)>(array->ops->Set)(array, value, indices...);
}

void Redim(RuntimeArray* array, auto... bounds) {
  CodeAs<void(RuntimeArray*, ...)>(array->ops->Redim)(array, bounds...);
}

// Runs random changes on arrays of one to three dimensions beside a model. `values` starts with the zero element.
template <class V>
void CheckAgainstModel(
    ArrayElementType type, std::vector<V> values, void (*release)(V) = [](V) {}) {
  std::mt19937 random(type);
  auto below = [&](int limit) { return static_cast<int32_t>(random() % limit); };
  auto expectElement = [&](V actual, V expected) {
    EXPECT_EQ(actual, expected) << "type " << type;
    release(actual);
  };

  // A few elements from the start, so that the first growth moves them.
  auto list = NewArray(type, 3);
  std::vector<V> model(3, values[0]);
  for (int step = 0; step < 600; ++step) {
    V value = values[below(values.size())];
    int32_t index = below(model.size() + 1), choice = below(10);
    if (choice < 5) {
      InsertElement(list.get(), index, value);
      model.insert(model.begin() + index, value);
    } else if (choice == 5) {
      model.resize(below(40), values[0]);
      ResizeArray(list.get(), model.size());
    } else if (index < std::ssize(model) && choice < 8) {
      list->ops->Remove(list.get(), index);
      model.erase(model.begin() + index);
    } else if (index < std::ssize(model)) {
      Set(list.get(), model[index] = value, index);
    }
    ASSERT_EQ(ElementCount(list.get()), std::ssize(model));
    for (int32_t i = 0; i < std::ssize(model); ++i) expectElement(Get<V>(list.get(), i), model[i]);
  }

  // A third index or bound is harmless to a two-dimensional array.
  for (int32_t dimensions : {2, 3}) {
    auto grid = Adopt(CreateArray(dimensions, type, -1, -1, -1));
    std::map<std::array<int32_t, 3>, V> cells;
    for (int step = 0; step < 60; ++step) {
      std::array size{below(5), below(5), dimensions == 3 ? below(4) : 1};
      Redim(grid.get(), size[0] - 1, size[1] - 1, size[2] - 1);
      std::erase_if(cells, [&](auto& cell) { return !std::ranges::equal(cell.first, size, std::less()); });
      for (int32_t n = 0; n < size[0] * size[1] * size[2]; ++n) {
        std::array at{n % size[0], n / size[0] % size[1], n / size[0] / size[1]};
        expectElement(Get<V>(grid.get(), at[0], at[1], at[2]), cells.try_emplace(at, values[0]).first->second);
        if (below(2)) Set(grid.get(), cells[at] = values[below(values.size())], at[0], at[1], at[2]);
      }
    }
  }
}

TEST(Arrays, FollowAModelForEveryElementType) {
  ObjectLeakCheck leaks;
  for (auto type : {kArrayInteger, kArrayColor}) CheckAgainstModel<int32_t>(type, {0, INT32_MIN, 7});
  for (auto type : {kArrayInt64, kArrayCurrency}) CheckAgainstModel<int64_t>(type, {0, INT64_MIN, 7});
  for (auto type : {kArrayInt8, kArrayBoolean}) CheckAgainstModel<int32_t>(type, {0, -128, 1});
  CheckAgainstModel<int32_t>(kArrayUInt8, {0, 255, 1});
  CheckAgainstModel<int32_t>(kArrayInt16, {0, -32768, 1});
  CheckAgainstModel<int32_t>(kArrayUInt16, {0, 65535, 1});
  CheckAgainstModel<uint32_t>(kArrayUInt32, {0, UINT32_MAX});
  CheckAgainstModel<uint64_t>(kArrayUInt64, {0, UINT64_MAX});
  CheckAgainstModel<float>(kArraySingle, {0, 1.5f, -2});
  CheckAgainstModel<double>(kArrayDouble, {0, 1e300, -2});
  CheckAgainstModel<void*>(kArrayPtr, {nullptr, &leaks});

  // A lasting text is counted as any other, and its count comes back to where it was.
  string text = "text", lasting = string::Lasting("lasting");
  const int32_t lastingCount = lasting.get()->count;
  CheckAgainstModel<stringStorage*>(kArrayString, {nullptr, text.get(), lasting.get()}, RuntimeUnlockString);
  EXPECT_EQ(std::pair(text.get()->count, lasting.get()->count), std::pair(1, lastingCount));
  Ref<> object = NewInstance(ObjectClass());
  CheckAgainstModel<RuntimeObject*>(kArrayObject, {nullptr, object.get()}, RuntimeUnlockObject);
  EXPECT_EQ(object->refCount, 1);
}

// A new list of up to 256 bytes lies in a small block and a longer one in malloc's; growth moves the first into the
// second. Lists made with bounds -1 to 1 and on either side of that cut, for each element size, then changed in every
// way, hold what a vector beside them holds.
template <class V>
void CheckAroundTheSmallBlockCut(
    ArrayElementType type, V value, void (*release)(V) = [](V) {}) {
  auto empty = NewArray(type);
  const int32_t perBlock = 256 / empty->ops->ElementSize(empty.get());
  for (int32_t count : {0, 1, 2, perBlock - 1, perBlock, perBlock + 1}) {
    auto list = Adopt(CreateArray(1, type, count - 1));
    std::vector<V> model(count, V{});
    auto check = [&](const char* step) {
      ASSERT_EQ(ElementCount(list.get()), std::ssize(model)) << step << " from " << count;
      for (int32_t i = 0; i < std::ssize(model); ++i) {
        V element = Get<V>(list.get(), i);
        EXPECT_EQ(element, model[i]) << step << " from " << count << " at " << i;
        release(element);
      }
    };
    check("made");
    std::function<void()> steps[] = {
        [&] { AppendElement(list.get(), value), model.push_back(value); },
        [&] { InsertElement(list.get(), 0, value), model.insert(model.begin(), value); },
        [&] { list->ops->Remove(list.get(), model.size() / 2), model.erase(model.begin() + model.size() / 2); },
        [&] { Set(list.get(), model.back() = value, static_cast<int32_t>(model.size() - 1)); },
        [&] { ResizeArray(list.get(), model.size() + perBlock), model.resize(model.size() + perBlock); },
        [&] { ResizeArray(list.get(), 1), model.resize(1); },
        [&] { Redim(list.get(), count - 1), model.resize(count); },
        [&] { AppendElement(list.get(), value), model.push_back(value); },
    };
    for (auto& step : steps) {
      step();
      check("changed");
    }
  }
}

TEST(Arrays, MoveOutOfSmallBlocksAsTheyGrow) {
  ObjectLeakCheck leaks;
  for (auto type : {kArrayUInt8, kArrayInt16, kArrayInteger}) CheckAroundTheSmallBlockCut<int32_t>(type, 7);
  CheckAroundTheSmallBlockCut<int64_t>(kArrayInt64, INT64_MIN);
  string text = "text";
  CheckAroundTheSmallBlockCut<stringStorage*>(kArrayString, text.get(), RuntimeUnlockString);
  EXPECT_EQ(text.get()->count, 1);
}

TEST(Arrays, KeepTheLayoutThatCompiledCodeSees) {
  auto grid = Adopt(CreateArray(2, kArrayInteger, 2, 3));
  Set(grid.get(), 42, 1, 2);
  EXPECT_EQ(static_cast<int32_t*>(grid->data)[7], 42);

  auto list = NewArray(kArrayInteger);
  const ArrayShape& shape = static_cast<RuntimePlainArray*>(list.get())->shape;
  for (int32_t i = 0; i < 17; ++i) AppendElement(list.get(), i);
  EXPECT_EQ(std::pair(shape.bufferLength, shape.growIncrement), std::pair(192, 64));
  list->ops->Remove(list.get(), 0);
  EXPECT_EQ(std::pair(shape.bufferLength, shape.growIncrement), std::pair(64, 16));
  ResizeArray(list.get(), 0);
  EXPECT_EQ(list->data, nullptr);

  auto few = NewArray(kArrayInteger, 3);
  const ArrayShape& fewShape = static_cast<RuntimePlainArray*>(few.get())->shape;
  EXPECT_EQ(std::tuple(fewShape.dimensions, fewShape.bufferLength, fewShape.growIncrement), std::tuple(1, 12, 16));
  AppendElement(few.get(), 3);
  EXPECT_EQ(std::pair(fewShape.bufferLength, fewShape.growIncrement), std::pair(76, 32));
  EXPECT_EQ(std::vector(static_cast<int32_t*>(few->data), static_cast<int32_t*>(few->data) + 4),
            (std::vector{0, 0, 0, 3}));
}

// However an array leaves, what watches it sees the same, with a tracer attached or not: its weak references read Nil,
// a monitor sees it go, and its elements are released.
TEST(Arrays, LeaveAsEveryObjectDoes) {
  ObjectLeakCheck leaks;
  static std::vector<RuntimeObject*> seen;
  string text = "text";
  Ref<> object = NewInstance(ObjectClass());
  for (int32_t variant = 0; variant < 12; ++variant) {
    auto type = std::array{kArrayString, kArrayInteger, kArrayObject}[variant % 3];
    bool monitored = variant / 3 % 2, traced = variant / 6;
    std::string what = std::to_string(type) + (monitored ? ", monitored" : "") + (traced ? ", traced" : "");
    seen.clear();
    std::optional<TracerAttached> tracer;
    if (traced) tracer.emplace();
    auto array = NewArray(type, 3);
    // The array holds the only reference to its last text, which a leak check sees if it is not freed.
    if (type == kArrayString) {
      SetElement(array.get(), 1, text);
      SetElement(array.get(), 2, text + "!");
    }
    if (type == kArrayObject) SetElement(array.get(), 1, object);
    auto weak = NewWeakRef(array.get());
    RuntimeObject* address = array.get();
    if (monitored) SetObjectDestructionMonitor(+[](RuntimeObject* dying) { seen.push_back(dying); });
    array = nullptr;
    SetObjectDestructionMonitor(nullptr);
    EXPECT_EQ(ResolveWeakRef(weak.get()), nullptr) << what;
    EXPECT_EQ(seen, monitored ? std::vector{address} : std::vector<RuntimeObject*>()) << what;
    EXPECT_EQ(std::pair(text.get()->count, object->refCount), std::pair(1, 1)) << what;
  }
}

// A vector of texts, of every length up to one whose buffer is malloc's, lets go of each element once as it leaves, as
// an array of more dimensions does, and as it does with a tracer attached: a text in two places loses two references,
// an empty place none, a text of malloc's one, and a lasting text is never freed. A text that only the array holds is
// freed, which the sanitizers' leak check sees if it is not.
TEST(Arrays, OfTextsReleaseEachElementOnce) {
  ObjectLeakCheck leaks;
  string shared = "shared", lasting = string::Lasting("lasting"), large = std::string(300, 'l').c_str();
  int32_t lastingCount = lasting.get()->count;
  for (bool traced : {false, true}) {
    std::optional<TracerAttached> tracer;
    if (traced) tracer.emplace();
    for (int32_t count : {0, 1, 2, 12, 100}) {
      for (bool grid : {false, true}) {
        auto array = grid ? Adopt(CreateArray(2, kArrayString, count - 1, 0)) : NewArray(kArrayString, count);
        for (int32_t i = 0; i < count; ++i) {
          string kinds[] = {shared, lasting, shared + "!", string(), large};
          string& element = kinds[i % std::size(kinds)];
          if (grid) {
            Set(array.get(), element.get(), i, 0);
          } else {
            SetElement(array.get(), i, element);
          }
        }
        array = nullptr;
        EXPECT_EQ(std::tuple(shared.get()->count, lasting.get()->count, large.get()->count),
                  std::tuple(1, lastingCount, 1))
            << count << (grid ? " by 1" : "") << (traced ? ", traced" : "");
      }
    }
  }
}

// Releasing objects runs their code, so an array of them leaves the long way: their code runs after the array has
// gone, when its weak references already read Nil and no live-object count includes it.
TEST(Arrays, OfObjectsLeaveBeforeTheirElementsRunCode) {
  ObjectLeakCheck leaks;
  static Ref<WeakRefObject> weak;
  static std::vector<std::pair<RuntimeObject*, int32_t>> seen;
  auto finalizer = +[](RuntimeObject*) { seen.emplace_back(ResolveWeakRef(weak.get()), CountAllocatedObjects()); };
  RuntimeClass* watcher = host::ClassBuilder("Watcher").Finalizer(finalizer).Build();
  auto array = NewArray(kArrayObject, 2);
  SetElement(array.get(), 1, Adopt(RuntimeNewObject(watcher)));
  weak = NewWeakRef(array.get());
  int32_t count = CountAllocatedObjects();
  array = nullptr;
  EXPECT_EQ(seen, (std::vector<std::pair<RuntimeObject*, int32_t>>{{nullptr, count - 1}}));
  weak = nullptr;
}

TEST(Arrays, RaiseAndStayUnchanged) {
  ObjectLeakCheck leaks;
  auto owner = NewArray(kArrayDouble, 2), gridOwner = Adopt(CreateArray(2, kArrayInteger, 1, 2));
  RuntimeArray *list = owner.get(), *grid = gridOwner.get();
  struct {
    std::function<void()> action;
    std::string exception;
  } cases[] = {
      {[&] { Get<double>(list, 2); }, "OutOfBoundsException"},
      {[&] { Set(list, 1.0, -1); }, "OutOfBoundsException"},
      {[&] { Get<int32_t>(grid, 2, 0); }, "OutOfBoundsException"},
      {[&] { InsertElement(list, 3, 1.0); }, "OutOfBoundsException"},
      {[&] { list->ops->Remove(list, 2); }, "OutOfBoundsException"},
      {[&] { list->ops->Remove(nullptr, 0); }, "OutOfBoundsException"},
      {[&] { Redim(list, -2); }, "OutOfBoundsException"},
      {[&] { Redim(grid, -2, -2); }, "OutOfBoundsException"},
      {[&] { RuntimeUBound2Param(grid, 3); }, "OutOfBoundsException"},
      {[&] { RuntimeUBound(nullptr); }, "NilObjectException"},
      {[&] { Redim(list, 1 << 28); }, "OutOfMemoryException"},
      {[&] { Redim(grid, 65535, 65535); }, "OutOfMemoryException"},
      {[&] { EXPECT_EQ(CreateArray(3, kArrayInt64, INT32_MAX, INT32_MAX, 3), nullptr); }, "OutOfMemoryException"},
      {[&] { EXPECT_EQ(CreateArray(1, kArrayString, -2), nullptr); }, "OutOfBoundsException"},
      {[&] { EXPECT_EQ(CreateArray(1, kArrayInt64, INT32_MAX / 4), nullptr); }, "OutOfMemoryException"},
  };
  for (auto& [action, exception] : cases) {
    EXPECT_EQ(Raised(action), exception);
    EXPECT_EQ(RuntimeUBound(list), 1);
    EXPECT_EQ(RuntimeUBound2Param(grid, 2), 2);
  }
}

TEST(Arrays, SurviveDestructorsThatUseThem) {
  ObjectLeakCheck leaks;
  static RuntimeArray* array;
  auto regrow = +[](RuntimeObject*) {
    for (int32_t i = 0; i < ElementCount(array); ++i) GetElement<Ref<>>(array, i);
    ResizeArray(array, 0);
    ResizeArray(array, 1000);
  };
  RuntimeClass* meddler = host::ClassBuilder("Meddler").Destructor(regrow).Build();
  std::function<void()> changes[] = {
      [] { ResizeArray(array, 1); },
      [] { ResizeArray(array, 2); },
      [] { array->ops->Remove(array, 1); },
      [] { SetElement(array, 1, Ref<>()); },
  };
  for (auto& change : changes) {
    auto owner = NewArray(kArrayObject);
    array = owner.get();
    for (int i = 0; i < 3; ++i) AppendElement(array, Adopt(RuntimeNewObject(meddler)));
    change();
    EXPECT_EQ(ElementCount(array), 1000);
  }
}

// Each object that dies looks for itself in every cell that the grid shows and then reshapes it, which meets freed
// memory or revives the object unless the grid has finished changing first.
TEST(Arrays, SurviveDestructorsThatReshapeThem) {
  ObjectLeakCheck leaks;
  static RuntimeArray* grid;
  auto reshape = +[](RuntimeObject* dying) {
    for (int32_t j = 0; j <= RuntimeUBound2Param(grid, 2); ++j) {
      for (int32_t i = 0; i <= RuntimeUBound(grid); ++i) EXPECT_NE(Adopt(Get<RuntimeObject*>(grid, i, j)).get(), dying);
    }
    Redim(grid, 3, 3);
  };
  RuntimeClass* meddler = host::ClassBuilder("GridMeddler").Destructor(reshape).Build();
  std::function<void()> changes[] = {
      [] { Redim(grid, 0, 0); },
      [] { Redim(grid, -1, 2); },
      [] { Set(grid, static_cast<RuntimeObject*>(nullptr), 1, 1); },
  };
  for (auto& change : changes) {
    auto owner = Adopt(CreateArray(2, kArrayObject, 1, 1));
    grid = owner.get();
    for (int32_t n = 0; n < 4; ++n) Set(grid, Adopt(RuntimeNewObject(meddler)).get(), n % 2, n / 2);
    change();
    EXPECT_EQ(std::pair(RuntimeUBound(grid), RuntimeUBound2Param(grid, 2)), std::pair(3, 3));
    Redim(grid, -1, -1);
  }
}

// A program short of memory must still be able to let go of a large array: the texts that leave wait in the smaller
// part of it, which takes nothing when the array empties.
TEST(Arrays, ShrinkWithoutRoomForWhatLeaves) {
  constexpr int32_t kCount = 1 << 25;
  constexpr size_t kLittle = 16 << 20;  // far less than the 256 MB of the references
  string text = "text";
  auto owner = NewArray(kArrayString, kCount);
  RuntimeArray* list = owner.get();
  for (int32_t at : {0, kCount / 2, kCount - 1}) SetElement(list, at, text);
  for (int32_t kept : {0, 1, kCount - 1}) {
    EXPECT_TRUE(HoldsWithinMemory(kLittle, [&] {
      bool quiet = Raised([&] { ResizeArray(list, kept); }).empty();
      int32_t textsKept = (kept > 0) + (kept > kCount / 2);
      return quiet && ElementCount(list) == kept && text.get()->count == 1 + textsKept;
    })) << kept;
  }
}

TEST(StructureArrays, CopyValuesEvenFromThemselves) {
  auto owner = Adopt(RuntimeCreateStructureArray(string("Tag").get(), 1, 3, 0));
  RuntimeArray* tags = owner.get();
  Set<const void*>(tags, "abc", 0);
  for (int32_t i = 0; i < 100; ++i) InsertElement(tags, 0, Get<void*>(tags, i));
  EXPECT_EQ(std::string(Get<char*>(tags, 0), 6), "abcabc");
  EXPECT_EQ(TakeText(static_cast<stringStorage*>(tags->ops->ElementClass(tags))), "Tag");

  while (ElementCount(tags) > 0) tags->ops->Remove(tags, 0);
  Redim(tags, 0);
  EXPECT_EQ(std::string(Get<char*>(tags, 0), 3), "\0\0\0"s);
}

TEST(StructureArrays, FollowAModel) {
  std::mt19937 random(12);
  auto below = [&](int limit) { return static_cast<int32_t>(random() % limit); };
  const std::string values[] = {"\0\0\0"s, "abc", "xyz"};
  auto owner = Adopt(RuntimeCreateStructureArray(string("Tag").get(), 1, 3, -1));
  RuntimeArray* tags = owner.get();
  std::vector<std::string> model;
  for (int step = 0; step < 600; ++step) {
    const std::string& value = values[below(3)];
    int32_t index = below(model.size() + 1), choice = below(10);
    if (choice < 5) {
      InsertElement(tags, index, static_cast<const void*>(value.data()));
      model.insert(model.begin() + index, value);
    } else if (choice == 5) {
      model.resize(below(40), values[0]);
      Redim(tags, static_cast<int32_t>(model.size()) - 1);
    } else if (index < std::ssize(model) && choice < 8) {
      tags->ops->Remove(tags, index);
      model.erase(model.begin() + index);
    } else if (index < std::ssize(model)) {
      Set<const void*>(tags, (model[index] = value).data(), index);
    }
    ASSERT_EQ(ElementCount(tags), std::ssize(model));
    EXPECT_EQ(tags->data == nullptr, model.empty());
    for (int32_t i = 0; i < std::ssize(model); ++i) ASSERT_EQ(std::string(Get<char*>(tags, i), 3), model[i]) << i;
  }

  auto grid = Adopt(RuntimeCreateStructureArray(string("Tag").get(), 2, 3, 1, 2));
  Set<const void*>(grid.get(), "abc", 1, 2);
  Set<const void*>(grid.get(), "xyz", 0, 1);
  Redim(grid.get(), 2, 1);
  EXPECT_EQ(std::string(Get<char*>(grid.get(), 0, 1), 3), "xyz");
  for (auto [i, j] : {std::pair(2, 0), std::pair(2, 1), std::pair(1, 1)}) {
    EXPECT_EQ(std::string(Get<char*>(grid.get(), i, j), 3), values[0]) << i << ", " << j;
  }
}

// A structure without fields takes no bytes, and its arrays still have elements.
TEST(StructureArrays, OfNoBytesCountTheirElements) {
  auto owner = Adopt(RuntimeCreateStructureArray(string("Empty").get(), 1, 0, 5));
  RuntimeArray* empties = owner.get();
  std::function<void()> changes[] = {
      [&] { Redim(empties, 9); },
      [&] { InsertElement(empties, 0, static_cast<const void*>("")); },
      [&] { empties->ops->Remove(empties, 3); },
      [&] { empties->ops->Shuffle(empties); },
      [&] { Redim(empties, -1); },
      [&] { InsertElement(empties, 0, static_cast<const void*>("")); },
  };
  int32_t upperBounds[] = {9, 10, 9, 9, -1, 0};
  for (int32_t step = 0; step < std::ssize(changes); ++step) {
    EXPECT_EQ(Raised(changes[step]), "") << step;
    EXPECT_EQ(RuntimeUBound(empties), upperBounds[step]) << step;
    EXPECT_TRUE(upperBounds[step] < 0 || Get<void*>(empties, upperBounds[step])) << step;
  }
  auto grid = Adopt(RuntimeCreateStructureArray(string("Empty").get(), 2, 0, 2, 3));
  Redim(grid.get(), 4, 4);
  EXPECT_NE(Get<void*>(grid.get(), 4, 4), nullptr);

  // However little they take, they stop where every array stops: at 2^31 - 1 elements, whose upper bound still fits.
  Redim(empties, INT32_MAX - 1);
  for (int32_t at : {0, INT32_MAX}) {
    EXPECT_EQ(Raised([&] { InsertElement(empties, at, static_cast<const void*>("")); }), "OutOfMemoryException");
  }
  EXPECT_EQ(Raised([&] { Redim(empties, INT32_MAX); }), "OutOfMemoryException");
  EXPECT_EQ(RuntimeUBound(empties), INT32_MAX - 1);
}

TEST(CastWrappers, CheckWhatIsStoredInAnyShape) {
  ObjectLeakCheck leaks;
  RuntimeClass* cat = host::ClassBuilder("Cat").Build();
  Ref<> tom = Adopt(RuntimeNewObject(cat)), stranger = NewInstance(ObjectClass());
  auto grid = Adopt(CreateArray(2, kArrayObject, 0, 0));
  auto cats = Adopt(RuntimeCreateArrayCastWrapper(grid.get(), cat));
  EXPECT_EQ(Adopt(RuntimeCreateArrayCastWrapper(cats.get(), stranger->classPtr)), cats);

  Redim(cats.get(), 1, 2);
  Set(cats.get(), tom.get(), 1, 2);
  EXPECT_EQ(Raised([&] { Set(cats.get(), stranger.get(), 1, 2); }), "IllegalCastException");
  cats->ops->Remove(cats.get(), 0);  // which a grid lacks
  EXPECT_EQ(Adopt(Get<RuntimeObject*>(grid.get(), 1, 2)), tom);

  auto list = Adopt(RuntimeCreateArrayCastWrapper(NewArray(kArrayObject).get(), cat));
  AppendElement(list.get(), tom);
  EXPECT_EQ(Raised([&] { AppendElement(list.get(), stranger); }), "IllegalCastException");
  EXPECT_EQ(ElementCount(list.get()), 1);
}

}  // namespace
}  // namespace duzevu
