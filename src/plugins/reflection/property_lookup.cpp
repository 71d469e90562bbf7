/*
 * Answers questions about a class's properties by name, keeping one table of answers per class.
 * The inline look-up in the header picks the table through AnswersFor and, for a name not in it,
 * calls Answer, which walks the class's rows and stores the outcome, an empty one included. Answer
 * works on gLastClass and gLastAnswers, so AnswersFor must have set that pair first.
 */
#include "plugins/reflection/property_lookup.h"

#include <unordered_map>

#include "base/immortal.h"
#include "core/objects/classes.h"
#include "plugins/reflection/introspection.h"
#include "text/string_map.h"

namespace duzevu {
namespace {

using enum ValueKind;
using property_lookup::Answers, property_lookup::gLastAnswers, property_lookup::gLastClass;

// By how the type code starts.
constexpr std::pair<std::string_view, ValueKind> kKindsOfCodes[] = {
    {"i1", kInt8},
    {"u1", kUInt8},
    {"i2", kInt16},
    {"u2", kUInt16},
    {"i4", kInt32},
    {"c", kInt32},
    {"u4", kUInt32},
    {"i8", kInt64},
    {"e", kInt64},
    {"u8", kUInt64},
    {"f4", kSingle},
    {"f8", kDouble},
    {"b", kBoolean},
    {"s", kString},
    {"p", kPtr},
    {"o", kObject},
    {"v", kObject},
    {"?<OSType>", kOSType},
    {"?<CString>", kCString},
    {"?<WString>", kWString},
    {"?<PString>", kPString},
    {"?<CFStringRef>", kCFStringRef},
};

Immortal<std::unordered_map<RuntimeClass*, Answers>> sPropertiesOfClasses;

// Clearing gLastClass whichever class is doomed sends the next look-up through AnswersFor, so a
// gLastAnswers left pointing at an erased table is not used.
const ClassDestructionObserver kForgetClass([](RuntimeClass* doomed) {
  sPropertiesOfClasses->erase(doomed);
  gLastClass = nullptr;
});

ValueKind KindOfCode(std::string_view code) {
  for (auto [start, kind] : kKindsOfCodes) {
    if (code.starts_with(start)) return kind;
  }
  return kUnreachable;
}

std::optional<PropertyInfo> SearchClass(RuntimeClass* objectClass, std::string_view name) {
  // A hidden row is passed over and does not end the search, so a visible one of the same name
  // further on still counts.
  for (const RuntimeProperty& row : RowsOf(objectClass->properties)) {
    if (!EqualIgnoringASCIICase(StringMapKey(row.name).Bytes(), name) || !IsMemberVisible(row)) continue;
    std::string_view code = BytesOf(row.typeCode);
    ValueKind kind = KindOfCode(code);
    string typeName(PluginTypeName(code), string(row.typeCode).Encoding());
    return PropertyInfo{kind, typeName, row.getter, row.setter, row.argument};
  }
  return std::nullopt;
}

}  // namespace

namespace property_lookup {

constinit RuntimeClass* gLastClass = nullptr;
constinit Answers* gLastAnswers = nullptr;

const std::optional<PropertyInfo>& Answers::Add(std::string_view name, uint64_t hash,
                                                std::optional<PropertyInfo> property) {
  // A deque does not move its elements when it grows at the end, so slots and callers may keep
  // pointers into it.
  const Answer& answer = answers_.emplace_back(std::string(name), std::move(property));
  // The 17th answer makes 34 > 32, so 32 slots become 64 and the shift goes from 59 to 58, which
  // keeps one more high bit of the hash.
  if (2 * answers_.size() > slots_.size()) {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(2 * slots_.size()));
    mask_ = slots_.size() - 1;
    --shift_;
    for (const Slot& slot : old) {
      if (slot.answer) Place(slot.hash, slot.answer);
    }
  }
  Place(hash, &answer);
  return answer.property;
}

void Answers::Place(uint64_t hash, const Answer* answer) {
  size_t at = hash >> shift_;
  while (slots_[at].answer) at = (at + 1) & mask_;
  slots_[at] = {hash, answer};
}

Answers& AnswersFor(RuntimeClass* objectClass) {
  gLastClass = objectClass;
  // Map elements stay put when other classes are added, so the pointer outlives a rehash.
  gLastAnswers = &(*sPropertiesOfClasses)[objectClass];
  return *gLastAnswers;
}

const std::optional<PropertyInfo>& Answer(std::string_view name, uint64_t hash) {
  return gLastAnswers->Add(name, hash, SearchClass(gLastClass, name));
}

}  // namespace property_lookup

}  // namespace duzevu
