#include "plugins/class_building.h"

#include <string>

#include "base/code.h"
#include "duzevu/accessors.h"
#include "plugins/declarations/parser.h"
#include "plugins/resolvers.h"
#include "text/reports.h"

namespace duzevu {
namespace {

constexpr uint32_t kDataAlignment = 8;
// An object's size, header and inherited data included, is a count that a program can hold.
constexpr intptr_t kMostObjectSize = INT32_MAX;

// A type that a property can have, and the accessors for a field of it and the field's width.
struct FieldType {
  const PropertyType* type;
  RuntimeCode getter, setter;
  intptr_t width;
};

// The type is null when the name is unknown.
FieldType FieldTypeNamed(std::string_view name) {
  const FieldType scalars[] = {
      {&colourType, AsCode(intGetter), AsCode(intSetter), sizeof(int32_t)},
      {&integerType, AsCode(intGetter), AsCode(intSetter), sizeof(int32_t)},
      {&booleanType, AsCode(boolGetter), AsCode(boolSetter), sizeof(uint8_t)},
      {&singleType, AsCode(singleGetter), AsCode(singleSetter), sizeof(float)},
      {&doubleType, AsCode(doubleGetter), AsCode(doubleSetter), sizeof(double)},
      {&stringType, AsCode(stringGetter), AsCode(stringSetter), sizeof(stringStorage*)},
  };
  for (const FieldType& scalar : scalars) {
    if (EqualIgnoringASCIICase(name, scalar.type->name)) return scalar;
  }
  return {LookupPluginTypeDefinition(name), AsCode(objGetter), AsCode(objSetter), sizeof(RuntimeObject*)};
}

RuntimeCode CodeIfAny(RuntimeCode word) { return word == KRVXnoImplementation ? nullptr : word; }

// Null when the name finds nothing, and when it closes a cycle.
ObjectDefinition* FinishedSuperclass(const char* name) {
  ObjectDefinition* super = name && *name ? LookupPluginTypeDefinition(name) : nullptr;
  LoadedClass* loaded = super ? FindLoadedClass(super->className) : nullptr;
  if (!loaded || &loaded->definition != super) return super;
  if (loaded->isBeingFinished) return nullptr;
  FinishLoadedClass(*loaded);
  return loaded->isRefused ? nullptr : super;
}

void AddInterfaces(ObjectDefinition& definition, std::string_view names) {
  while (!names.empty()) {
    std::string_view name = names.substr(0, names.find(','));
    ObjectDefinition* interface = LookupPluginTypeDefinition(name);
    if (interface && interface->isInterface) definition.addInterface(interface);
    names.remove_prefix(std::min(name.size() + 1, names.size()));
  }
}

int32_t NextEventIndex(const ObjectDefinition& definition) {
  if (!definition.hooks.empty()) return definition.hooks.back().index + 1;
  int32_t inherited = 0;
  for (const ObjectDefinition* level = definition.super; level; level = level->super) inherited += level->hooks.size();
  return inherited;
}

}  // namespace

void FinishLoadedClasses() {
  for (LoadedClass& loaded : *gLoadedClasses) FinishLoadedClass(loaded);
}

void FinishLoadedClass(LoadedClass& loaded) {
  KRVXclassDefinition& record = *loaded.record;
  if (record.dataOffset != 0 || loaded.isRefused) return;
  PluginLoadingScope scope(loaded.plugin);
  ObjectDefinition& definition = loaded.definition;

  loaded.isBeingFinished = true;
  definition.super = FinishedSuperclass(record.superName);
  loaded.isBeingFinished = false;
  uint32_t inherited = std::max<uint32_t>(definition.super ? definition.super->objectSize : 0, sizeof(RuntimeObject));
  uint32_t dataOffset = (inherited + kDataAlignment - 1) / kDataAlignment * kDataAlignment;
  // A size that no object can have is a damaged record, not a wish to be met as far as memory goes.
  if (record.dataSize < 0 || record.dataSize > kMostObjectSize - dataOffset) {
    loaded.isRefused = true;
    std::string message = "The plug-in class " + std::string(record.name) + " is left out: its instance data of " +
                          std::to_string(record.dataSize) + " bytes is no size an object can have.";
    Report("record->dataSize", message.c_str());
    return;
  }
  record.dataOffset = dataOffset;
  definition.objectSize = dataOffset + record.dataSize;

  BuildClassMembers(definition, record, dataOffset, record.dataSize);
  for (const KRVXeventInstance& row : PluginRows(record.eventInstances, record.eventInstanceCount)) {
    if (row.name) definition.hookInstances.push_front({{row.name, row.handler}});
  }
  if (record.interfaces) AddInterfaces(definition, record.interfaces);
}

void BuildClassMembers(ObjectDefinition& definition, KRVXclassDefinition& record, intptr_t dataOffset,
                       std::optional<intptr_t> dataSize) {
  for (KRVXproperty& row : PluginRows(record.properties, record.propertyCount)) {
    BuildClassProperty(definition, row, dataOffset, dataSize);
  }
  for (const auto& row : PluginMethodRows(record.methods, record.methodCount, record.version)) {
    BuildClassMethod(definition, row);
  }
  for (KRVXevent& row : PluginRows(record.events, record.eventCount)) BuildClassEvent(definition, row);
}

void BuildClassProperty(ObjectDefinition& definition, KRVXproperty& row, intptr_t dataOffset,
                        std::optional<intptr_t> dataSize) {
  row.flags |= kPluginPropertyBuilt;
  if (!row.name || !row.type) return;
  FieldType field = FieldTypeNamed(row.type);
  if (!field.type) return;

  bool readsField = row.getter == KRVXfieldAccessor, writesField = row.setter == KRVXfieldAccessor;
  // A field outside the data would be read and written in whatever lies beside the object.
  if ((readsField || writesField) && dataSize &&
      (row.parameter < 0 || row.parameter > *dataSize || field.width > *dataSize - row.parameter)) {
    std::string message = "The plug-in property " + std::string(definition.className.Bytes()) + "." + row.name +
                          " is left out: its field at offset " + std::to_string(row.parameter) +
                          " lies outside the class's data of " + std::to_string(*dataSize) + " bytes.";
    Report("row->parameter", message.c_str());
    return;
  }
  InstanceVariable& property = definition.properties.emplace_front();
  property.name = row.name;
  property.type = field.type;
  property.kind = InstanceVariable::kWithoutRow;
  property.accessFlags = kPluginPropertyBuilt;
  if (row.flags & kPluginPropertyReadOnly) property.accessFlags |= InstanceVariable::kReadOnly;
  property.getter.toc = readsField ? field.getter : row.getter;
  property.setter.toc = writesField ? field.setter : row.setter;
  property.argument = row.parameter + (readsField || writesField ? dataOffset : 0);
}

void BuildClassMethod(ObjectDefinition& definition, const KRVXmethodDefinition& row) {
  auto declaration = ParsePluginDeclaration(row.declaration);
  if (!declaration) return;
  ObjectMethod& method = definition.methods.emplace_front(ObjectMethod{std::move(declaration->signature)});
  method.function.toc = CodeIfAny(row.function);
  method.setter.toc = CodeIfAny(row.setter);
  method.prototypeParams = method.BuildPrototypeParams();
  method.prototypeReturn = method.BuildPrototypeReturn();
}

void BuildClassEvent(ObjectDefinition& definition, KRVXevent& row) {
  auto declaration = ParsePluginDeclaration(row.declaration);
  if (!declaration) return;
  ObjectHook event;
  event.name = declaration->signature.name;
  event.parameterText = declaration->parameterText;
  event.returnTypeText = declaration->returnTypeText;
  event.parameters = std::move(declaration->signature.parameters);
  event.index = NextEventIndex(definition);
  for (const ObjectHook& other : definition.hooks) {
    if (other.name.Compare(event.name) != 0) continue;
    string message = "Duplicate name found while trying to build class events.  Matched names are: " + event.name;
    Report("tail->name != h->name", message);
  }
  row.hook = &definition.hooks.emplace_back(std::move(event));
}

}  // namespace duzevu
