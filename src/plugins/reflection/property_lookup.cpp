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

constexpr uint32_t kFirstBinCount = 32;

Immortal<std::unordered_map<RuntimeClass*, Answers>> sPropertiesOfClasses;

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

std::optional<PropertyInfo> SearchClass(RuntimeClass* objectClass, const string& name) {
  for (const RuntimeProperty& row : RowsOf(objectClass->properties)) {
    if (!StringMapKey(row.name).StringsMatch(name) || !IsMemberVisible(row)) continue;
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

Answers& AnswersFor(RuntimeClass* objectClass) {
  gLastClass = objectClass;
  gLastAnswers = &sPropertiesOfClasses->try_emplace(objectClass, kFirstBinCount).first->second;
  return *gLastAnswers;
}

std::optional<PropertyInfo>& Answer(const char* name) {
  return gLastAnswers->AddEntry(name, SearchClass(gLastClass, name));
}

}  // namespace property_lookup

}  // namespace duzevu
