// Finding a property of an object by name. A class is searched once for each name, whether or not it has the property.

#pragma once

#include <bit>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_order.h"
#include "duzevu/objects.h"
#include "text/byte_compare.h"
#include "text/string.h"

namespace duzevu {

// How a property's values travel. Color and Currency are the integers that hold them, and so is an enumeration.
enum class ValueKind : uint8_t {
  kInt8,
  kUInt8,
  kInt16,
  kUInt16,
  kInt32,
  kUInt32,
  kInt64,
  kUInt64,
  kSingle,
  kDouble,
  kBoolean,
  kOSType,
  kString,
  kPtr,
  kCString,
  kWString,
  kPString,
  kCFStringRef,
  kObject,
  kUnreachable,  // arrays, structures, and the types whose codes have no name
};

struct PropertyInfo {
  ValueKind kind;
  string typeName;
  RuntimeCode getter;
  RuntimeCode setter;
  intptr_t parameter;
};

namespace property_lookup {

// A hash on which names that match ignoring ASCII case agree. Setting bit 5 of each byte folds the letters, and a few
// other pairs such as '@' and '`' with them, which the comparison then tells apart. It reads the name a word at a time,
// the last word overlapping the one before; its high bits are the best mixed, and give a name its slot.
[[gnu::always_inline]] inline uint64_t FoldedHash(std::string_view name) {
  constexpr uint64_t kFold = 0x2020'2020'2020'2020, kMix = 0x9E37'79B9'7F4A'7C15;
  const char* bytes = name.data();
  size_t size = name.size();
  uint64_t hash = size * kMix;
  auto mix = [&](uint64_t word) { hash = (hash ^ (word | kFold)) * kMix; };
  if (size >= 8) {
    for (size_t at = 0; at + 8 < size; at += 8) mix(LoadLittleEndian<uint64_t>(bytes + at));
    mix(LoadLittleEndian<uint64_t>(bytes + size - 8));
  } else if (size >= 4) {
    mix(uint64_t{LoadLittleEndian<uint32_t>(bytes)} << 32 | LoadLittleEndian<uint32_t>(bytes + size - 4));
  } else if (size > 0) {
    mix(uint64_t{uint8_t(bytes[0])} << 16 | uint64_t{uint8_t(bytes[size / 2])} << 8 | uint8_t(bytes[size - 1]));
  }
  return hash;
}

// What one class has been asked, by name ignoring ASCII case: the property, or none. Answers never move.
class Answers {
 public:
  // Null for a name never asked.
  [[gnu::always_inline]] const std::optional<PropertyInfo>* Find(std::string_view name, uint64_t hash) const {
    for (size_t at = hash >> shift_;; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (!slot.answer) return nullptr;
      if (slot.hash == hash && EqualIgnoringASCIICase(name, slot.answer->name)) return &slot.answer->property;
    }
  }
  // For a name not yet asked.
  const std::optional<PropertyInfo>& Add(std::string_view name, uint64_t hash, std::optional<PropertyInfo> property);

 private:
  struct Answer {
    std::string name;
    std::optional<PropertyInfo> property;
  };
  struct Slot {
    uint64_t hash;
    const Answer* answer;
  };

  void Place(uint64_t hash, const Answer* answer);

  // A power of two, never more than half full.
  std::vector<Slot> slots_ = std::vector<Slot>(kFirstSlotCount);
  size_t mask_ = kFirstSlotCount - 1;
  int shift_ = 64 - std::countr_zero(kFirstSlotCount);  // which leaves a slot's number
  std::deque<Answer> answers_;

  static constexpr size_t kFirstSlotCount = 32;
};

// A plug-in tends to ask about one class many times in a row.
[[gnu::visibility("hidden")]] extern RuntimeClass* gLastClass;
[[gnu::visibility("hidden")]] extern Answers* gLastAnswers;

// The answers for the object's class, which then is the last one.
Answers& AnswersFor(RuntimeClass* objectClass);
// Searches the last class for a name it was never asked.
const std::optional<PropertyInfo>& Answer(std::string_view name, uint64_t hash);

}  // namespace property_lookup

// The first visible property of that name; null for none and for Nil. It holds until the class is destroyed. Inline,
// since plug-ins read properties this way in their loops.
[[gnu::always_inline]] inline const PropertyInfo* FindPluginProperty(RuntimeObject* object, const char* name) {
  using namespace property_lookup;
  if (!object || !name) return nullptr;
  Answers& answers = object->classPtr == gLastClass ? *gLastAnswers : AnswersFor(object->classPtr);
  std::string_view bytes = name;
  uint64_t hash = FoldedHash(bytes);
  const std::optional<PropertyInfo>* known = answers.Find(bytes, hash);
  if (!known) [[unlikely]]
    known = &Answer(bytes, hash);
  return *known ? &**known : nullptr;
}

}  // namespace duzevu
