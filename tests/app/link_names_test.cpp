#include <dlfcn.h>

#include <set>

#include "core/definitions/registry.h"
#include "core/names.h"
#include "support/testing.h"

namespace duzevu {
namespace {

// What is wrong with the code that a member names, or empty when a program that links by the name gets that code: the
// name table has it under the name, and the library exports it as a function of that name.
std::string FaultOf(const MethodImplementation& code) {
  void* address = reinterpret_cast<void*>(code.toc);
  if (!code.linkName) return code.toc ? "has code without a link name" : "";
  if (!code.toc) return "names no code";
  const RelocEntry* row = resolveRelocEntry(code.linkName);
  if (!row) return "is missing from the name table";
  if (row->code != code.toc) return "has other code in the name table";
  Dl_info symbol;
  if (!dladdr(address, &symbol) || !symbol.dli_sname || symbol.dli_saddr != address) return "is no exported function";
  if (dlsym(RTLD_DEFAULT, code.linkName) != address) return std::string("is exported as ") + symbol.dli_sname;
  return {};
}

// The name table takes the global functions' link names after the classes', as start-up lists them, whether or not
// anything has read the list of global functions yet.
TEST(LinkNames, GlobalFunctionsFollowTheBuiltInClasses) {
  auto place = [](std::string_view name) {
    for (int32_t index = kStaticRelocEntryCount; index < GetRelocEntryTableSize(); ++index) {
      const char* entry = GetRelocEntry(index)->name;
      if (entry && entry == name) return index;
    }
    return -1;
  };
  int32_t classMember = place("databaseQueryGetCount"), first = place("newAppleEventObject"),
          last = place("StringExtendsInStr");
  ASSERT_GE(classMember, 0);
  ASSERT_GT(first, classMember);
  EXPECT_GT(last, first);
}

// Test executables start the library as a program does, so every built-in class and module is registered here.
TEST(LinkNames, EveryMemberOfEveryBuiltInClassResolves) {
  std::vector<std::string> faults;
  size_t count = 0;
  auto check = [&](const ObjectDefinition* definition, const std::string& member, const MethodImplementation& code) {
    count += code.linkName != nullptr;
    std::string fault = FaultOf(code);
    if (!fault.empty())
      faults.push_back(UTF8Of(definition->className) + "." + member + ": " + (code.linkName ? code.linkName : "") +
                       " " + fault);
  };
  for (auto* map : {&IntrinsicClasses(), &IntrinsicModules()}) {
    for (const auto& entry : *map) {
      const ObjectDefinition* definition = entry.value;
      for (const ObjectMethod& method : definition->methods) {
        check(definition, UTF8Of(method.name), method.function);
        check(definition, UTF8Of(method.name) + " assigned", method.setter);
      }
      for (const InstanceVariable& property : definition->properties) {
        check(definition, UTF8Of(property.name) + " get", property.getter);
        check(definition, UTF8Of(property.name) + " set", property.setter);
      }
      check(definition, "Initializer", definition->initializer);
      check(definition, "Finalizer", definition->finalizer);
      for (const ObjectHookInstance& handler : definition->hookInstances)
        if (!handler.handler)
          faults.push_back(UTF8Of(definition->className) + "." + UTF8Of(handler.name) + " handler: names no code");
    }
  }
  EXPECT_GT(count, 1000u);
  EXPECT_THAT(faults, testing::IsEmpty());
}

// The class that a type names, through arrays; null for a plain type.
const ObjectDefinition* ClassOf(const PropertyType* type) {
  while (type && type->kind == PropertyType::kArray) type = type->elementType;
  return type && type->kind == PropertyType::kClass ? static_cast<const ObjectDefinition*>(type) : nullptr;
}

// A program can make only the classes that are registered, and link only to their members.
TEST(LinkNames, EveryClassThatABuiltInClassNamesIsRegistered) {
  std::set<const ObjectDefinition*> registered;
  for (auto* map : {&IntrinsicClasses(), &IntrinsicModules()}) {
    for (const auto& entry : *map) registered.insert(entry.value);
  }
  std::set<std::string> faults;
  auto check = [&](const ObjectDefinition* definition, const std::string& where, const PropertyType* type) {
    const ObjectDefinition* named = ClassOf(type);
    if (named && !registered.contains(named))
      faults.insert(UTF8Of(definition->className) + where + " names " + UTF8Of(named->className));
  };
  for (const ObjectDefinition* definition : registered) {
    check(definition, " as superclass", definition->super);
    for (const ObjectDefinitionInterface& interface : definition->interfaces)
      check(definition, " as interface", interface.definition);
    for (const ObjectMethod& method : definition->methods) {
      check(definition, "." + UTF8Of(method.name), method.returnType);
      for (const Parameter& parameter : method.parameters)
        check(definition, "." + UTF8Of(method.name), parameter.parameterType);
    }
    for (const InstanceVariable& property : definition->properties)
      check(definition, "." + UTF8Of(property.name), property.type);
  }
  EXPECT_THAT(faults, testing::IsEmpty());
}

}  // namespace
}  // namespace duzevu
