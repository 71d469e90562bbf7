/*
 * Fills the tables of slots through which arrays are read, changed and released. A plain array
 * uses one of three tables for its element type, for one, two or more dimensions, while structure
 * arrays and cast wrappers have a single table each. Elements supplies the typed slots; it
 * computes positions itself for one and two dimensions and leaves other shapes to ArrayStorage. A
 * step that finds an element yields null once it has raised, and the code that loads or stores
 * then does nothing more. PlainArrayOps hands out the table that a new array keeps.
 */
#include "core/arrays/operations.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "base/code.h"
#include "base/placement.h"
#include "core/arrays/arrays.h"
#include "core/arrays/shuffle.h"
#include "core/arrays/sort.h"
#include "core/arrays/storage.h"
#include "duzevu/exceptions.h"
#include "text/string.h"

// A slot's value can be a Single or a Boolean, which a variadic call would promote; va_start finds the variadic
// arguments from the prototype, never from `last`, so the promotion does not matter, and clang's warning about it does
// not hold.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// Declares `list` as the variadic arguments after `last`, for the rest of the function.
#define VARIADIC(list, last) \
  va_list list;              \
  va_start(list, last);      \
  EndArguments endArguments { list }

namespace duzevu {
namespace {

// Ends the list on every way out, including an early return such as the one in
// RedimThroughWrapper. It holds a reference, so it must live in the function that started the
// list.
struct EndArguments {
  ~EndArguments() { va_end(list); }
  va_list& list;
};

// ---- Slots that do not depend on the element type ----

int32_t ArrayUBound(RuntimeArray* array, int32_t dimension) {
  auto bounds = ArrayStorage(array).UpperBounds();
  // Dimension -1 asks for the number of dimensions, which is how HasOneDimension uses it. Others
  // count from 1: with upper bounds 4 and 2, dimension 2 gives 2, and dimension 3 raises and gives
  // -1.
  if (dimension == -1) return bounds.size();
  if (dimension >= 1 && dimension <= std::ssize(bounds)) return bounds[dimension - 1];
  RaiseOutOfBoundsException();
  return -1;
}

// Reads the first bound straight from the record, without building a view. That holds for plain
// arrays only; a cast wrapper keeps its bounds in the array it wraps and so uses ArrayUBound.
int32_t PlainUBound(RuntimeArray* array, int32_t dimension) {
  return dimension == 1 ? static_cast<RuntimePlainArray*>(array)->shape.upperBounds[0] : ArrayUBound(array, dimension);
}

void RedimOne(RuntimeArray* array, int32_t upperBound) { ArrayStorage(array).Resize(upperBound); }

void RedimAny(RuntimeArray* array, ...) {
  VARIADIC(bounds, array);
  ArrayStorage(array).Reshape(bounds);
}

// Gives the place for a new element at the index, or null when there is none, so callers must test
// the result before writing.
char* OpenGap(RuntimeArray* array, int32_t index) {
  if (array) return ArrayStorage(array).OpenGap(index);
  RaiseNilObjectException();
  return nullptr;
}

void Remove(RuntimeArray* array, int32_t index) {
  if (!array) return RaiseOutOfBoundsException();
  ArrayStorage(array).Remove(index);
}

void ReleaseArrayStorage(RuntimeArray* array) { ArrayStorage(array).ReleaseAll(); }

// Makes a slot out of a value known at compile time, so that a table can state, for example, an
// element size of 8 without a function written for it.
template <auto value>
auto Constant(RuntimeArray*) {
  return value;
}

// ---- Plain arrays ----

// The slots for elements stored as T. Element types that are stored alike share them.
template <class T>
struct Elements {
  using Value = decltype(+T());  // how a slot passes one: an Integer for the narrower types
  static constexpr bool kText = std::is_same_v<T, stringStorage*>;
  static constexpr bool kObject = std::is_same_v<T, RuntimeObject*>;

  // Takes the reference that an array or a caller will hold. Numbers, colors and pointers pass
  // through unchanged.
  static T Locked(T value) {
    if constexpr (kText) LockStringInline(value);
    if constexpr (kObject) RuntimeLockObject(value);
    return value;
  }

  // A null place stands for an index that has raised.
  static Value Load(const void* place) { return place ? Locked(*static_cast<const T*>(place)) : T(); }

  // Locks the new value before the old one is released; otherwise storing an element over itself
  // could free it when the array held the last reference. The release comes last because it can
  // run an object's destructor, and the place is not touched after that.
  static void Store(void* place, Value value) {
    if (!place) return;
    [[maybe_unused]] T old = std::exchange(*static_cast<T*>(place), Locked(static_cast<T>(value)));
    if constexpr (kText) RuntimeUnlockString(old);
    if constexpr (kObject) RuntimeUnlockObject(old);
  }

  // For one and two dimensions, without a loop.
  template <bool checked, class... Indices>
  static T* Place(RuntimeArray* array, Indices... indices) {
    const int32_t* bound = static_cast<RuntimePlainArray*>(array)->shape.upperBounds;
    size_t position = 0, stride = 1;
    for (int32_t index : {indices...}) {
      // Unsigned arithmetic lets one comparison catch both ends: index -1 becomes 4294967295, and
      // an upper bound of -1 gives an extent of 0, which refuses every index.
      auto extent = static_cast<uint32_t>(*bound++) + 1;
      if (checked && static_cast<uint32_t>(index) >= extent) [[unlikely]] {
        RaiseOutOfBoundsException();
        return nullptr;
      }
      // The first index runs fastest. With upper bounds 4 and 2 the extents are 5 and 3, so
      // indices 3 and 2 give 3 + 2 * 5 = 13.
      position += index * stride;
      stride *= extent;
    }
    if (!array->data) __builtin_unreachable();  // an element exists, which spares Load and Store their test
    return static_cast<T*>(array->data) + position;
  }

  // Without the check, a bad index reads outside the buffer, so the caller must already know that
  // the indices are in range.
  template <bool checked, class... Indices>
  static Value Get(RuntimeArray* array, Indices... indices) {
    return Load(Place<checked>(array, indices...));
  }

  template <bool checked, class... Indices>
  static void Set(RuntimeArray* array, Value value, Indices... indices) {
    Store(Place<checked>(array, indices...), value);
  }

  template <bool checked>
  static Value GetAny(RuntimeArray* array, ...) {
    VARIADIC(indices, array);
    return Load(ArrayStorage(array).ElementAt(indices, checked));
  }

  template <bool checked>
  static void SetAny(RuntimeArray* array, Value value, ...) {
    VARIADIC(indices, value);
    Store(ArrayStorage(array).ElementAt(indices, checked), value);
  }

  // Appending into spare room is the short path: with upper bound 3, index 4 qualifies if the
  // buffer holds five elements. The 64-bit subtraction keeps the lowest index from overflowing. A
  // null array fails the test and goes on to OpenGap, which raises.
  static void Insert(RuntimeArray* array, int32_t index, Value value) {
    auto* plain = static_cast<RuntimePlainArray*>(array);
    bool appendsIntoRoom = plain && index - int64_t{1} == plain->shape.upperBounds[0] &&
                           (index + size_t{1}) * sizeof(T) <= static_cast<size_t>(plain->shape.bufferLength);
    // Neither path uses Store, since the new place holds no earlier element whose reference would
    // have to be released.
    if (appendsIntoRoom) [[likely]] {
      plain->shape.upperBounds[0] = index;
      static_cast<T*>(plain->data)[index] = Locked(static_cast<T>(value));
    } else if (char* gap = OpenGap(array, index)) {
      *reinterpret_cast<T*>(gap) = Locked(static_cast<T>(value));
    }
  }

  // Texts match by content, through Compare, while objects match by identity. A floating-point NaN
  // is never found, as it equals nothing.
  static const T* Find(const T* first, const T* last, T value) {
    if constexpr (kText) {
      return std::find_if(first, last, [wanted = string(value)](T text) { return string(text).Compare(wanted) == 0; });
    } else {
      return std::find(first, last, value);
    }
  }

  // A start of -1 searches from the first element, too.
  static int32_t IndexOf(RuntimeArray* array, Value value, int32_t start) {
    int32_t upperBound = array ? PlainUBound(array, 1) : -1;
    // Comes before the test of the start, so a null or empty array answers -1 for any start and
    // does not raise.
    if (upperBound < 0) return -1;
    if (start < -1 || start > upperBound) {
      RaiseOutOfBoundsException();
      return -1;
    }
    auto* elements = static_cast<const T*>(array->data);
    // A failed search ends one past the last element: with upper bound 4 it gives 5, which the
    // next line turns into -1.
    int64_t index = Find(elements + std::max(start, 0), elements + upperBound + 1, static_cast<T>(value)) - elements;
    return index <= upperBound ? index : -1;
  }
};

using TablesByShape = std::array<RuntimeArrayOps, 3>;

template <ArrayElementType type, class T>
TablesByShape PlainTables() {
  using Slots = Elements<T>;
  // The common base, used as it stands for three or more dimensions. Slots not named here stay
  // null.
  RuntimeArrayOps any = {
      .Get = AsCode(Slots::template GetAny<true>),
      .Set = AsCode(Slots::template SetAny<true>),
      .GetUnchecked = AsCode(Slots::template GetAny<false>),
      .SetUnchecked = AsCode(Slots::template SetAny<false>),
      .Redim = AsCode(RedimAny),
      .Shuffle = ShuffleArray,
      .UBound = PlainUBound,
      .LockElement = Slots::kText     ? AsCode(RuntimeLockString)
                     : Slots::kObject ? AsCode(RuntimeLockObject)
                                      : nullptr,
      .UnlockElement = Slots::kText     ? AsCode(RuntimeUnlockString)
                       : Slots::kObject ? AsCode(RuntimeUnlockObject)
                                        : nullptr,
      .ReleaseStorage = ReleaseArrayStorage,
      .ElementSize = Constant<int32_t{sizeof(T)}>,
      .ElementType = Constant<type>,
  };
  // Copies the base and replaces its four access slots with ones of fixed arity. Only the number
  // of arguments matters; their values are not used. The explicit signature given to AsCode
  // selects the matching instance of Get or Set.
  auto withIndices = [&]<class... Indices>(Indices...) {
    RuntimeArrayOps ops = any;
    using Getter = typename Slots::Value(RuntimeArray*, Indices...);
    using Setter = void(RuntimeArray*, typename Slots::Value, Indices...);
    ops.Get = AsCode<Getter>(Slots::template Get<true>);
    ops.Set = AsCode<Setter>(Slots::template Set<true>);
    ops.GetUnchecked = AsCode<Getter>(Slots::template Get<false>);
    ops.SetUnchecked = AsCode<Setter>(Slots::template Set<false>);
    return ops;
  };
  // Insert, Remove, IndexOf and the sorts exist only for one dimension, and arrays of objects have
  // no sorts even then. Code that calls such a slot has to allow for null.
  RuntimeArrayOps one = withIndices(int32_t{});
  one.Redim = AsCode(RedimOne);
  one.Insert = AsCode(Slots::Insert);
  one.Remove = Remove;
  one.IndexOf = AsCode(Slots::IndexOf);
  if (!Slots::kObject) {
    one.Sort = SortArray;
    one.SortWith = SortArrayWith;
  }
  // PlainArrayOps and the comparisons with the String table rely on this order.
  return {one, withIndices(int32_t{}, int32_t{}), any};
}

// In the order of ArrayElementType.
const TablesByShape kPlainTables[] = {
    PlainTables<kArrayInteger, int32_t>(),
    PlainTables<kArraySingle, float>(),
    PlainTables<kArrayDouble, double>(),
    PlainTables<kArrayString, stringStorage*>(),
    PlainTables<kArrayObject, RuntimeObject*>(),
    PlainTables<kArrayUInt8, uint8_t>(),
    PlainTables<kArrayInt8, int8_t>(),
    PlainTables<kArrayUInt16, uint16_t>(),
    PlainTables<kArrayInt16, int16_t>(),
    PlainTables<kArrayUInt32, uint32_t>(),
    PlainTables<kArrayUInt64, uint64_t>(),
    PlainTables<kArrayInt64, int64_t>(),
    {},  // Structure
    PlainTables<kArrayPtr, void*>(),
    PlainTables<kArrayColor, int32_t>(),
    PlainTables<kArrayCurrency, int64_t>(),
    PlainTables<kArrayBoolean, int8_t>(),
};

// ---- Structure arrays ----

RuntimeStructureArray* Structures(RuntimeArray* array) { return static_cast<RuntimeStructureArray*>(array); }

// Returns a pointer into the buffer, not a copy, so it must be used before anything moves or frees
// the elements.
void* GetStructure(RuntimeArray* array, ...) {
  VARIADIC(indices, array);
  return ArrayStorage(array).ElementAt(indices, true);
}

void SetStructure(RuntimeArray* array, const void* value, ...) {
  VARIADIC(indices, value);
  // The value may be this very element, which memmove allows.
  if (char* place = ArrayStorage(array).ElementAt(indices, true)) {
    std::memmove(place, value, Structures(array)->elementSize);
  }
}

void InsertStructure(RuntimeArray* array, int32_t index, const void* value) {
  // The value may be an element of this very array, which is about to move.
  std::string copy(static_cast<const char*>(value), array ? Structures(array)->elementSize : 0);
  // An array that is null has made an empty copy by now, and OpenGap raises for it.
  if (char* gap = OpenGap(array, index)) copy.copy(gap, copy.size());
}

void ReleaseStructures(RuntimeArray* array) {
  ReleaseArrayStorage(array);
  // The array's record is laid out for compiled code, so its name is a plain counted text.
  RuntimeUnlockString(std::exchange(Structures(array)->structureName, nullptr));
}

// ---- Cast wrappers. ArrayStorage sees through them, so only storing needs slots of its own. ----

using Objects = Elements<RuntimeObject*>;

ArrayCastWrapper* Wrapper(RuntimeArray* array) { return static_cast<ArrayCastWrapper*>(array); }

RuntimeArray* Wrapped(RuntimeArray* array) { return Wrapper(array)->wrappedArray; }

// Nil is admitted whatever the target class. Anything else must be of that class, or the cast
// exception is raised and the array stays unchanged.
bool Admits(RuntimeArray* array, RuntimeObject* value) {
  if (!value || RuntimeObjectIsa(value, Wrapper(array)->targetClass)) return true;
  RaiseIllegalCastException();
  return false;
}

template <bool checked>
void SetThroughWrapper(RuntimeArray* array, RuntimeObject* value, ...) {
  VARIADIC(indices, value);
  // The class is tested first, so a value of the wrong class raises the cast exception even when
  // the index is bad as well.
  if (Admits(array, value)) Objects::Store(ArrayStorage(array).ElementAt(indices, checked), value);
}

bool HasOneDimension(RuntimeArray* array) { return ArrayUBound(array, -1) == 1; }

// One table serves wrapped arrays of every shape, so the number of dimensions is looked up at each
// call.
void RedimThroughWrapper(RuntimeArray* array, ...) {
  VARIADIC(bounds, array);
  if (HasOneDimension(array)) return RedimOne(array, va_arg(bounds, int32_t));
  ArrayStorage(array).Reshape(bounds);
}

// Elements reads the bounds straight from the record, so it must be given the wrapped array, not
// the wrapper. With more than one dimension nothing is inserted and nothing is raised.
void InsertThroughWrapper(RuntimeArray* array, int32_t index, RuntimeObject* value) {
  if (HasOneDimension(array) && Admits(array, value)) Objects::Insert(Wrapped(array), index, value);
}

void RemoveThroughWrapper(RuntimeArray* array, int32_t index) {
  if (HasOneDimension(array)) Remove(array, index);
}

int32_t IndexOfThroughWrapper(RuntimeArray* array, RuntimeObject* value, int32_t start) {
  return array && HasOneDimension(array) ? Objects::IndexOf(Wrapped(array), value, start) : -1;
}

}  // namespace

// The unchecked slots are the checked ones here, so a bad index raises through either.
const RuntimeArrayOps kStructureArrayOps = {
    .Get = AsCode(GetStructure),
    .Set = AsCode(SetStructure),
    .GetUnchecked = AsCode(GetStructure),
    .SetUnchecked = AsCode(SetStructure),
    .Redim = AsCode(RedimAny),
    .Insert = AsCode(InsertStructure),
    .Remove = Remove,
    .Shuffle = ShuffleArray,
    .UBound = ArrayUBound,
    .ReleaseStorage = ReleaseStructures,
    .ElementSize = [](RuntimeArray* array) { return Structures(array)->elementSize; },
    .ElementType = Constant<kArrayStructure>,
    .ElementClass = [](RuntimeArray* array) -> void* {
      // Gives the caller a reference of its own to the name, while the array keeps its own.
      return string(Structures(array)->structureName).ExtractStringStorage();
    },
};

// Reads hand out what is stored without testing its class; only storing and inserting do that. The
// elements belong to the wrapped array, so release only gives back the reference to it.
const RuntimeArrayOps kCastWrapperOps = {
    .Get = AsCode(Objects::GetAny<true>),
    .Set = AsCode(SetThroughWrapper<true>),
    .GetUnchecked = AsCode(Objects::GetAny<false>),
    .SetUnchecked = AsCode(SetThroughWrapper<false>),
    .Redim = AsCode(RedimThroughWrapper),
    .Insert = AsCode(InsertThroughWrapper),
    .Remove = RemoveThroughWrapper,
    .IndexOf = AsCode(IndexOfThroughWrapper),
    .Shuffle = ShuffleArray,
    .UBound = ArrayUBound,
    .ReleaseStorage = [](RuntimeArray* array) { RuntimeUnlockArray(Wrapped(array)); },
    .ElementSize = Constant<int32_t{sizeof(RuntimeObject*)}>,
    .ElementType = Constant<kArrayObject>,
    .ElementClass = [](RuntimeArray* array) -> void* { return Wrapper(array)->targetClass; },
};

// True means that the storage has been released; false leaves the array untouched, for its
// ordinary finalizer.
bool ReleaseArrayWithoutCode(RuntimeObject* object) {
  auto* array = static_cast<RuntimeArray*>(object);
  const RuntimeArrayOps* ops = array->ops;
  // Split's arrays, made and freed by the million, leave without the view that serves every kind of array.
  if (ops == &kPlainTables[kArrayString][0]) {
    ReleaseTextVector(static_cast<RuntimePlainArray*>(array));
    return true;
  }
  // Turns away structure arrays and cast wrappers, which have a release slot of their own, and
  // arrays of objects, whose elements may run destructors. Numbers of any shape pass, as do texts
  // in two or more dimensions.
  if (ops->ReleaseStorage != ReleaseArrayStorage ||
      (ops->UnlockElement && ops->UnlockElement != AsCode(RuntimeUnlockString))) {
    return false;
  }
  ReleaseArrayStorage(array);
  return true;
}

bool AppendTextWithoutRaising(RuntimeArray* array, const string& text) {
  auto* texts = static_cast<RuntimePlainArray*>(array);
  // The count is also the index of the new element: with upper bound 2 it is 3, and the buffer
  // must have room for four pointers.
  int32_t count = texts->shape.upperBounds[0] + 1;
  char* place = nullptr;
  // The names of a raise's frames go into room that the earlier ones made, without a view of the array.
  if (array->ops == &kPlainTables[kArrayString][0] &&
      (count + size_t{1}) * sizeof(stringStorage*) <= static_cast<size_t>(texts->shape.bufferLength)) [[likely]] {
    texts->shape.upperBounds[0] = count;
    place = reinterpret_cast<char*>(static_cast<stringStorage**>(array->data) + count);
  } else {
    ArrayStorage storage(array);
    // The second argument asks for a null place instead of an exception when the array cannot
    // grow.
    place = storage.OpenGap(storage.Count(), false);
  }
  // The array takes over the extracted reference, so it is not locked again.
  if (place) *reinterpret_cast<stringStorage**>(place) = string(text).ExtractStringStorage();
  return place;
}

DUZEVU_START_UP_CODE const RuntimeArrayOps* PlainArrayOps(int32_t elementType, int32_t dimensions) {
  // The Structure entry is empty and only keeps the later types at their numbers, so it is refused
  // like a number outside the table.
  if (elementType < 0 || elementType >= std::ssize(kPlainTables) || elementType == kArrayStructure) return nullptr;
  // Zero or fewer dimensions would also select the third table; NewArrayObject is what rejects
  // them.
  return &kPlainTables[elementType][dimensions == 1 ? 0 : dimensions == 2 ? 1 : 2];
}

}  // namespace duzevu
