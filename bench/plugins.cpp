/*
 * Times two look-ups by name, of a property's value and of a function's code, against hash maps
 * filled before the timed loop. Names pass through Opaque on both sides. One iteration goes
 * through a whole list, so a time covers eight properties or four functions.
 */
#include <string_view>
#include <unordered_map>

#include "bench.h"
#include "core/definitions/registry.h"
#include "core/names.h"
#include "duzevu/accessors.h"
#include "duzevu/reflection.h"
#include "host/host.h"

namespace duzevu::bench {
namespace {

// Plug-ins pass C strings, so both sides measure the name anew each time.
const char* Opaque(const char* name) {
  // This hides where the pointer came from. Otherwise the compiler could work out the lengths of
  // these literals in advance.
  DoNotOptimize(name);
  return name;
}

constexpr const char* kProperties[] = {"Left", "Top", "Width", "Height", "TabIndex", "BorderWidth", "TextSize", "Tag"};
constexpr const char* kFunctions[] = {"ZADALockObject", "ZADABuildString", "GetEventInstance", "PluginRegisterClass"};

// The value must come directly after the RuntimeObject part, because sizeof(RuntimeObject) is the
// offset given to intGetter and intSetter.
struct Widget : RuntimeObject {
  int32_t value;
};

Ref<> NewWidget() {
  // The class is built once, however many widgets are made. Its eight properties share one offset
  // and therefore one field.
  static RuntimeClass* widgetClass = [] {
    host::ClassBuilder builder("Widget");
    for (const char* name : kProperties) builder.Property(name, "i4", intGetter, intSetter, sizeof(RuntimeObject));
    return builder.Instance<Widget>().Build();
  }();
  return Adopt(RuntimeNewObject(widgetClass));
}

void ReadByName(State& state) {
  auto widget = NewWidget();
  int32_t value;
  for (auto _ : state) {
    for (const char* name : kProperties) DoNotOptimize(ZADAGetPropValueInt(widget.get(), Opaque(name), &value));
  }
}

void ReadThroughMap(State& state) {
  auto widget = NewWidget();
  std::unordered_map<std::string_view, decltype(&intGetter)> getters;
  for (const char* name : kProperties) getters[name] = intGetter;
  for (auto _ : state) {
    for (const char* name : kProperties) {
      DoNotOptimize(getters.find(Opaque(name))->second(widget.get(), sizeof(RuntimeObject)));
    }
  }
}

void Resolve(State& state) {
  for (auto _ : state) {
    for (const char* name : kFunctions) DoNotOptimize(MachOPluginResolver(Opaque(name)));
  }
}

void ResolveThroughMap(State& state) {
  std::unordered_map<std::string_view, RuntimeCode> functions;
  // Rows without a name are skipped. The keys are views, which do not copy the names.
  for (int32_t index = 0; index < GetRelocEntryTableSize(); ++index) {
    if (const RelocEntry* row = GetRelocEntry(index); row->name) functions[row->name] = row->code;
  }
  for (auto _ : state) {
    // The result of find is used unchecked, so every name in kFunctions must be in the table.
    for (const char* name : kFunctions) DoNotOptimize(functions.find(Opaque(name))->second);
  }
}

const Case kRead("plugins", "read a property by name", 2.0, ReadByName, ReadThroughMap);
const Case kResolve("plugins", "resolve a function by name", 2.0, Resolve, ResolveThroughMap);

}  // namespace
}  // namespace duzevu::bench
