// A record with C++ members leaks them, silently, unless its class's finalizer ends with DestroyMembersLast for that
// very record. So one object of each such built-in class is made and destroyed, and the member destructor that its
// finalizers chose is compared with the one its definition noted.

#include <string>
#include <utility>
#include <vector>

#include "class_of_definition.h"
#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "core/objects/objects.h"
#include "support/testing.h"

namespace duzevu {
namespace {

// What the finalizers of a new object of the class chose, read after the last of them: the root class's finalizer is
// wrapped for as long as the object lives.
RuntimeObjectHook ChosenMemberDestructor(RuntimeClass* runtimeClass) {
  static RuntimeObjectHook sRootFinalizer = nullptr, sChosen = nullptr;
  RuntimeClass* root = runtimeClass;
  while (root->superclass) root = root->superclass;
  sChosen = nullptr;
  sRootFinalizer = std::exchange(
      root->finalizer, +[](RuntimeObject* object) {
        if (sRootFinalizer) sRootFinalizer(object);
        sChosen = DestroyAfterFinalizers(object, nullptr);
      });
  RuntimeUnlockObject(RuntimeNewObject(runtimeClass));
  root->finalizer = sRootFinalizer;
  return sChosen;
}

// Empty when the class's objects lose their members with their records.
std::string MemberFaultOf(ObjectDefinition* definition) {
  if (!definition->memberDestructor) return {};
  RuntimeClass* runtimeClass = LookupObjectDefinition(definition);
  if (!runtimeClass) return "has no run-time class";
  RuntimeObjectHook chosen = ChosenMemberDestructor(runtimeClass);
  if (chosen == definition->memberDestructor) return {};
  return chosen ? "destroys the members of another record" : "leaves the members of its record";
}

TEST(MemberDestruction, EveryBuiltInClassDestroysTheMembersOfItsRecord) {
  std::vector<std::string> faults;
  size_t checked = 0;
  for (const auto& entry : IntrinsicClasses()) {
    ObjectDefinition* definition = entry.value;
    if (definition->isInterface) continue;
    checked += definition->memberDestructor != nullptr;
    if (std::string fault = MemberFaultOf(definition); !fault.empty())
      faults.push_back(UTF8Of(definition->className) + " " + fault);
  }
  EXPECT_GT(checked, 25u);
  EXPECT_THAT(faults, testing::IsEmpty());
}

// Classes that make each fault on purpose, and one that is sound.
struct Holder : RuntimeObject {
  string text;
};
struct Extended : Holder {
  string more;
};

void EndsWell(Holder* self) { DestroyMembersLast(self); }
void Forgets(Holder*) {}
void NamesItsSuperclass(Extended* self) { EndsWell(self); }

ObjectDefinition* SoundClass() {
  return DefineClass<Holder>("MemberTestSound", [](auto& table) { table.Finalizer(LINK(EndsWell)); });
}
ObjectDefinition* ForgetfulClass() {
  return DefineClass<Holder>("MemberTestForgetful", [](auto& table) { table.Finalizer(LINK(Forgets)); });
}
ObjectDefinition* WithoutFinalizerClass() {
  return DefineClass<Holder>("MemberTestWithoutFinalizer", [](auto&) {});
}
ObjectDefinition* ExtendedClass() {
  return DefineClass<Extended>("MemberTestExtended", SoundClass, [](auto&) {});
}
ObjectDefinition* MisnamedClass() {
  return DefineClass<Extended>("MemberTestMisnamed", SoundClass,
                               [](auto& table) { table.Finalizer(LINK(NamesItsSuperclass)); });
}

TEST(MemberDestruction, CatchesAFinalizerThatForgetsOrNamesAnotherRecord) {
  struct {
    ObjectDefinition* definition;
    std::string fault;
  } cases[] = {
      {SoundClass(), ""},
      {ForgetfulClass(), "leaves the members of its record"},
      {WithoutFinalizerClass(), "leaves the members of its record"},
      {ExtendedClass(), "destroys the members of another record"},
      {MisnamedClass(), "destroys the members of another record"},
  };
  for (auto& [definition, fault] : cases) {
    ClassOfDefinition(definition);
    EXPECT_EQ(MemberFaultOf(definition), fault) << UTF8Of(definition->className);
  }
}

}  // namespace
}  // namespace duzevu
