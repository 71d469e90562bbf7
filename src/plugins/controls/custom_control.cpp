#include "plugins/controls/custom_control.h"

#include "base/code.h"
#include "base/errors.h"
#include "duzevu/accessors.h"
#include "plugins/class_building.h"
#include "plugins/controls/custom_control_pane.h"

namespace duzevu {
namespace {

LoadedControl* FindLoadedControl(const RuntimeObject* object) {
  for (RuntimeClass* level = object->classPtr; level; level = level->superclass) {
    if (LoadedControl** loaded = gLoadedControlMap->GetEntry(level->name)) return *loaded;
  }
  Report("loadedControl");
  return nullptr;
}

template <auto kSetter, class Value>
void SetAndInvalidate(ControlObject* control, intptr_t offset, Value value) {
  Ref<ControlObject> keepAlive(control);
  kSetter(control, offset, value);
  ZADAInvalidateControl(control);
}

RuntimeCode InvalidatingFormOf(RuntimeCode setter) {
  const std::pair<RuntimeCode, RuntimeCode> forms[] = {
      {AsCode(intSetter), AsCode(intInvalidateSetter)},
      {AsCode(boolSetter), AsCode(boolInvalidateSetter)},
      {AsCode(stringSetter), AsCode(stringInvalidateSetter)},
      {AsCode(objSetter), AsCode(objInvalidateSetter)},
      {AsCode(singleSetter), AsCode(&SetAndInvalidate<singleSetter, float>)},
      {AsCode(doubleSetter), AsCode(&SetAndInvalidate<doubleSetter, double>)},
  };
  for (auto [plain, invalidating] : forms) {
    if (setter == plain) return invalidating;
  }
  return setter;
}

}  // namespace

const KRVXcontrolCallbacks& CallbacksOf(const CustomObject* object) {
  static constexpr KRVXcontrolCallbacks kNone = {};
  return object && object->loaded && object->loaded->callbacks ? *object->loaded->callbacks : kNone;
}

void BuildControlProperty(ObjectDefinition& definition, KRVXproperty& row) {
  size_t before = definition.properties.size();
  BuildClassProperty(definition, row, sizeof(CustomObject));
  if (definition.properties.size() == before || !(row.flags & kPluginPropertyInvalidates)) return;
  RuntimeCode& setter = definition.properties.front().setter.toc;
  setter = InvalidatingFormOf(setter);
}

}  // namespace duzevu

using namespace duzevu;

void CustomControlConstructor(CustomObject* object) {
  object->isControl = true;
  object->loaded = FindLoadedControl(object);
  if (auto construct = CallbacksOf(object).constructor) construct(object);
}

void CustomControlDestructor(CustomObject* object) {
  if (object->pane && !object->pane->IsClosing()) object->pane->Close();
  if (auto destruct = CallbacksOf(object).destructor) destruct(object);
  // A pane that is locked outlives its control.
  SubPane* pane = std::exchange(object->pane, nullptr);
  if (pane && pane->RunControl() == object) pane->ForgetRunControl();
  object->name = {};
}

void CustomControlCreatePane(CustomObject* object) {
  if (!Verify(!object->pane, "not object->pane")) return;
  Ref<CustomObject> keepAlive(object);
  object->pane = new RuntimeCustomControlPane(object);
  if (SubPane* container = PaneOf(object->container)) object->pane->ReassignParent(container);
  object->pane->SelectPane();
  if (auto open = CallbacksOf(object).open) open(object);
}

#define INVALIDATING_SETTER(prefix, Value)                                              \
  void prefix##InvalidateSetter(ControlObject* control, intptr_t offset, Value value) { \
    SetAndInvalidate<prefix##Setter>(control, offset, value);                           \
  }

INVALIDATING_SETTER(int, int32_t)
INVALIDATING_SETTER(bool, uint8_t)
INVALIDATING_SETTER(string, stringStorage*)
INVALIDATING_SETTER(obj, RuntimeObject*)
