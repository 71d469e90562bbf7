// The run-time classes of the built-in classes, made from the class catalogue as a compiler's output would make them.

#define DUZEVU_CATALOG_TABLES
#include "duzevu/catalog.h"

#include <strings.h>

#include <iterator>
#include <span>
#include <vector>

#include "host/class_builder.h"

namespace duzevu::host {
namespace {

constexpr size_t kCatalogSize = std::size(kDuzevuCatalog);

// By the index of each class in the catalogue; null for a module.
std::vector<RuntimeClass*>& MadeClasses() {
  // Starts with a null for every class, so the vector never grows and an index is valid before its
  // class is made.
  static std::vector<RuntimeClass*> made(kCatalogSize);
  return made;
}

}  // namespace

// Superclass and interfaces are looked up by index among the classes made so far, so they must
// have been made before this one.
RuntimeClass* MakeCatalogClass(ClassBuilder& builder, size_t index) {
  const DuzevuCatalogClass& it = kDuzevuCatalog[index];
  const std::vector<RuntimeClass*>& made = MadeClasses();
  builder.Restart(it.name, it.superclass < 0 ? nullptr : made[it.superclass]);
  // These must follow Restart, which sets the instance size back to the superclass's and clears
  // the hooks.
  builder.InstanceSize(it.instanceSize).Constructor(it.constructor).Destructor(it.destructor).Finalizer(it.finalizer);
  if (it.isInterface) builder.AsInterface();
  builder.Reserve(it.methodCount, it.propertyCount);
  for (const DuzevuCatalogMethod& method : std::span(it.methods, it.methodCount)) {
    // LastingText hands over the pointer without copying, which the catalogue's static texts
    // allow.
    builder.Method(LastingText{method.name}, LastingText{method.signature}, method.function, method.flags);
  }
  for (const DuzevuCatalogProperty& property : std::span(it.properties, it.propertyCount)) {
    builder.Property(LastingText{property.name}, LastingText{property.typeCode}, property.getter, property.setter,
                     property.argument);
  }
  for (const DuzevuCatalogEvent& event : std::span(it.events, it.ownEventCount)) builder.Event(LastingText{event.name});
  for (const DuzevuCatalogHandler& handler : std::span(it.handlers, it.handlerCount)) {
    builder.Handles(LastingText{handler.event}, handler.function);
  }
  for (int32_t interface : std::span(it.interfaces, it.interfaceCount)) builder.Implements(made[interface]);
  return builder.Build();
}

void MakeBuiltInClasses() {
  std::vector<RuntimeClass*>& made = MadeClasses();
  // One builder serves for all the classes, so its lists keep their memory and its texts are
  // shared from class to class.
  ClassBuilder builder("");
  for (size_t i = 0; i < kCatalogSize; ++i) {
    // A module leaves its place null, which keeps the indexes in step with the catalogue.
    if (!kDuzevuCatalog[i].isModule) made[i] = MakeCatalogClass(builder, i);
  }
}

// Ignores case. The result is null for an unknown name, for a module, and for any class before
// MakeBuiltInClasses has run.
RuntimeClass* BuiltInClass(const char* name) {
  for (size_t i = 0; i < kCatalogSize; ++i) {
    if (strcasecmp(kDuzevuCatalog[i].name, name) == 0) return MadeClasses()[i];
  }
  return nullptr;
}

}  // namespace duzevu::host
