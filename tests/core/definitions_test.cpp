/*
 * Declares small classes and an interface as tables of rows and checks what the library derives
 * from them: prototype agreement at compile time, link names, declarations, flags, events,
 * run-time classes and the table of names. A definition may be registered either filled in or as a
 * function still to be called, and the later tests check that the waiting rows appear when an
 * event, a name lookup or a walk over the classes needs them. Run-time classes are matched to
 * definitions by name, and the tables of classes and names are shared by the whole process, so
 * several tests destroy the classes that they built.
 */
#include "core/definitions/class_table.h"
#include "core/names.h"
#include "core/objects/classes.h"
#include "support/testing.h"

namespace duzevu {
namespace {

struct Animal : RuntimeObject {
  int32_t legs;
};
struct Dog : Animal {};

uint8_t Find(Animal*, stringStorage*, int32_t*) { return true; }
double Weigh(Animal*, RuntimeArray*, Dog*, int32_t, stringStorage*) { return 0; }
int32_t GetAge(Animal*, int32_t) { return 0; }
void SetAge(Animal*, int32_t, int32_t) {}
void Speak(Animal*) {}
int32_t OnHunger(Dog*, double grams) { return grams * 2; }

// What must not compile.
static_assert(!Prototypes<float(Animal*), double(Self<Animal>*)>::kAgree);
// A function that needs a Dog cannot stand in for a method of Animal, since an Animal need not be
// a Dog.
static_assert(!Prototypes<void(Dog*), void(Self<Animal>*)>::kAgree);
static_assert(!Prototypes<void(stringStorage*), void(AnyObject*)>::kAgree);
static_assert(!Prototypes<void(int32_t), void(int64_t)>::kAgree);
static_assert(!Prototypes<void(int32_t), void(int32_t, int32_t)>::kAgree);

Event<int32_t(double)> sHunger;
Event<void()> sBark;

ObjectDefinition* DogClass();

ObjectDefinition* SpeakerInterface() {
  return DefineInterface("Speaker", [](auto& table) { table.Sub("Speak"); });
}

// It names its own subclass.
ObjectDefinition* AnimalClass() {
  return DefineClass<Animal>("Animal", [](auto& table) {
    table.Event(sHunger, "Hunger", "grams As Double", "Integer");
    table.Function("Find", booleanType, LINK(Find), Param("key", stringType), ByRef("pos", integerType));
    // DogClass is passed uncalled. Dog's own definition names AnimalClass as its superclass, so
    // neither function has to have finished before the other can refer to it.
    table.Function("Weigh", doubleType, LINK(Weigh), Param("scales", ArrayOf(doubleType, 2)), Optional("pal", DogClass),
                   Optional("tare", integerType, -1), Optional("unit", stringType, "kg"));
    // One row with two functions: the setter takes one Int32 more than the getter, for the new
    // value. Both functions get a place of their own in the table of names.
    table.Function("Age", integerType, LINK(GetAge), LINK(SetAge), Param("calendar", integerType));
    table.Sub("Speak", LINK(Speak)).Flags(0x14804);
    table.Field("Legs", integerType, &Animal::legs).Flags(0x14004);
  });
}

ObjectDefinition* DogClass() {
  return DefineClass<Dog>("Dog", AnimalClass, [](auto& table) {
    table.Event(sBark, "Bark");
    table.Handles("hunger", OnHunger);
    table.Implements(SpeakerInterface);
    // Dog adds no fields, so Paws is a second, read-only way to the legs that it inherits from
    // Animal.
    table.ReadOnlyField("Paws", integerType, &Dog::legs).Flags(0x2004);
  });
}

TEST(Definitions, SpellOutTheirMembers) {
  ObjectDefinition* animal = DogClass()->super;
  ASSERT_EQ(animal->methods.size(), 4u);
  auto method = animal->methods.begin();
  // After the name comes the return type between percent signs, then the parameters: b for the
  // Boolean, o<Animal> for the object itself, s for the string key and &i4 for the Int32 passed by
  // reference. With no class given, as for Weigh below, the object itself is left out.
  EXPECT_EQ(UTF8Of(method->BuildLinkName(animal, false)), "Find%b%o<Animal>s&i4");
  EXPECT_EQ(UTF8Of((++method)->BuildLinkName(nullptr, false)), "Weigh%f8%a2f8o<Dog>i4s");
  // The default of tare is -1, which is spelled out as the unsigned value of the same 32 bits,
  // 4294967295.
  EXPECT_EQ(UTF8Of(method->BuildPrototypeParams()),
            "scales() As Double, pal As Dog=Nil, tare As Integer=4294967295, unit As String=\"kg\"");
  // Passing true asks for the setter: its name starts with an equals sign, its return type is
  // empty, and the new value adds a second i4.
  EXPECT_EQ(UTF8Of((++method)->BuildLinkName(animal, true)), "=Age%%o<Animal>i4i4");
  EXPECT_EQ(UTF8Of(animal->GetPropertyListHead()->BuildDeclaration()), "Private Legs As Integer");
  EXPECT_EQ(DogClass()->hooks.size(), 1u);
  // Events are numbered through the ancestors first: Animal's Hunger is 0, so Bark is 1 although
  // it is the one hook that Dog itself has.
  EXPECT_EQ(sBark.hook->index, 1);

  ReportCatcher reports;
  EXPECT_TRUE(formType.BuildLinkNameTypeCode().IsEmpty());
  EXPECT_THAT(reports.Take(), ElementsAre("0: Unknown type name: Form"));
}

// What follows a row in its statement reaches the member.
TEST(Definitions, KeepTheFlagsOfTheirRows) {
  const ObjectMethod& speak = AnimalClass()->methods.back();
  EXPECT_EQ(speak.memberFlags, kMemberPrivate);
  EXPECT_EQ(speak.flagBytes, (std::array<bool, 3>{true, false, true}));
  const InstanceVariable &legs = AnimalClass()->properties.front(), &paws = DogClass()->properties.front();
  // Being private is kept apart from accessFlags: Legs is declared Private in the test above and
  // still has 0 here.
  EXPECT_EQ(legs.accessFlags, 0u);
  EXPECT_FALSE(legs.HasDefaultValue());
  EXPECT_EQ(paws.accessFlags, InstanceVariable::kReadOnly);
  EXPECT_TRUE(paws.HasDefaultValue());
}

TEST(Definitions, BecomeClassesWithTheirAncestors) {
  addIntrinsicClass(DogClass());
  string name = "DOG";
  // Registering a definition does not make its run-time class, so the lookup finds nothing and
  // CreateInstance below is refused. After PluginLookupObjectDefinition has made the class, the
  // same lookup finds it, with DOG matching Dog whatever the case.
  EXPECT_EQ(RuntimeLookupClass(name.get()), nullptr);
  ReportCatcher reports;
  auto missing = host::Try([] { CreateInstance(DogClass()); });
  ASSERT_EQ(host::ClassNameOf(missing.get()), "NilObjectException");
  EXPECT_EQ(UTF8Of(missing->Message), "no run-time class Dog");
  EXPECT_THAT(reports.Take(), ElementsAre("objectClass: no run-time class Dog"));

  RuntimeClass* dogClass = PluginLookupObjectDefinition(DogClass());
  EXPECT_EQ(RuntimeLookupClass(name.get()), dogClass);
  auto dog = NewInstance<Dog>(DogClass());
  dog->legs = 4;
  // The event belongs to Animal and its handler, OnHunger, to Dog. Fire passes 21 and hands back
  // the handler's result, 21 * 2 = 42.
  EXPECT_EQ(sHunger.Fire(dog.get(), 21), 42);
  EXPECT_FALSE(sBark.IsHandled(dog.get()));
  // Dog has no Speak of its own, so the interface's slot 0 must be filled with the method
  // inherited from Animal.
  EXPECT_EQ(RuntimeLookupInterfaceVtable(dog.get(), LookupObjectDefinition(SpeakerInterface()))[0], AsCode(Speak));
  // Inherited properties come first: row 0 is Legs and row 1 is Paws. The getter needs the row's
  // argument beside the object to find the field.
  RuntimeProperty& paws = dogClass->properties.rows[1];
  EXPECT_EQ(CodeAs<int32_t(RuntimeObject*, intptr_t)>(paws.getter)(dog.get(), paws.argument), 4);

  int barks = 0;
  host::AddHandler(dog.get(), "Bark", [&](Dog*) { ++barks; });
  sBark.Fire(dog.get());
  sBark.Fire(NewInstance(AnimalClass()).get());  // which has no such row
  EXPECT_EQ(barks, 1);
}

TEST(Definitions, ForgetADestroyedClass) {
  ObjectDefinition* definition = DefineClass<Animal>("Mayfly", [](auto&) {});
  addIntrinsicClass(definition);
  RuntimeClass* mayfly = ClassOfDefinition(definition);
  ASSERT_EQ(RuntimeLookupClass(definition->className.get()), mayfly);
  RuntimeDestroyClass(mayfly);
  // If the name stayed listed, a lookup would hand out a class that is gone.
  EXPECT_EQ(RuntimeLookupClass(definition->className.get()), nullptr);
}

// A program compiled against an older catalogue makes a built-in class smaller than the library's record of it. The
// library then makes no instance of it, since it would write the record's fields past the end.
TEST(Definitions, MakeNoInstanceOfARunTimeClassTooSmallForTheirRecord) {
  ObjectDefinition* definition = DefineClass<Animal>("Shrew", [](auto&) {});
  // The class bears the definition's name, which ties the two together, but has room for the
  // object header alone, so legs would lie outside it.
  RuntimeClass* shrew = host::ClassBuilder("Shrew").InstanceSize(sizeof(RuntimeObject)).Build();
  ReportCatcher reports;
  auto refused = host::Try([&] { CreateInstance(definition); });
  ASSERT_EQ(host::ClassNameOf(refused.get()), "NilObjectException");
  std::string message = "the run-time class Shrew holds " + std::to_string(sizeof(RuntimeObject)) +
                        " bytes, too few for the " + std::to_string(sizeof(Animal)) + " of its instances";
  EXPECT_EQ(UTF8Of(refused->Message), message);
  EXPECT_THAT(reports.Take(), ElementsAre("objectClass->instanceSize >= size: " + message));
  RuntimeDestroyClass(shrew);

  // An interface has no instances at any size.
  RuntimeClass* speaker = host::ClassBuilder("Speaker").AsInterface().InstanceSize(0).Build();
  // The death test runs its statement in a child process, so the class is still there in this one
  // and has to be destroyed below.
  EXPECT_DEATH(CreateInstance(SpeakerInterface()), "!parent->isAnInterface");
  RuntimeDestroyClass(speaker);
}

// Classes that nothing asks for until a test does, each test its own.
ObjectDefinition* KittenClass();
ObjectDefinition* CatClass();
RuntimeArray* Litter(Animal*) { return nullptr; }
Animal* Mother(Animal*) { return nullptr; }
// Each event names the function of its class, so that the first raise can fill in the class's rows
// and learn the event's index.
Event<void()> sPounce{CatClass}, sPurr{KittenClass};

ObjectDefinition* CatClass() {
  return DefineClass<Animal>("Cat", [](auto& table) {
    table.Event(sPounce, "Pounce");
    table.Function("Litter", ArrayOf(KittenClass), LINK(Litter));
  });
}

// Named as a type by its superclass, and naming that superclass.
ObjectDefinition* KittenClass() {
  return DefineClass<Dog>("Kitten", CatClass, [](auto& table) {
    table.Event(sPurr, "Purr");
    table.Function("Mother", CatClass, LINK(Mother));
  });
}

void Yowl(Animal*) {}

ObjectDefinition* LynxClass() {
  return DefineClass<Animal>("Lynx", [](auto& table) { table.Sub("Yowl", LINK(Yowl)); });
}

// An object of a registered class can exist, made from the class's run-time rows, before anything has asked for the
// class's members. Its events still reach their handlers, numbered after the inherited ones.
TEST(Definitions, DescribeARegisteredClassWhenItsEventIsFirstRaised) {
  // The function itself is handed over, not its result as with DogClass() above, so the names of
  // the class and its superclass are known while their rows wait.
  addIntrinsicClass(KittenClass);
  ObjectDefinition* kitten = NamedDefinition(KittenClass);
  EXPECT_EQ(UTF8Of(kitten->className), "Kitten");
  EXPECT_EQ(UTF8Of(kitten->super->className), "Cat");
  EXPECT_FALSE(kitten->isFilled || kitten->super->isFilled) << "registering a class leaves its members waiting";

  // This class is built by hand, without the definition. The indexes worked out when sPurr first
  // fires must therefore agree with these rows: Pounce 0, then Purr 1.
  RuntimeClass* kittenClass = host::ClassBuilder("Kitten").Instance<Dog>().Event("Pounce").Event("Purr").Build();
  int purrs = 0;
  {
    Ref<RuntimeObject> object = Adopt(RuntimeNewObject(kittenClass));
    host::AddHandler(object.get(), "Purr", [&](Dog*) { ++purrs; });
    sPurr.Fire(object.get());
    EXPECT_FALSE(sPounce.IsHandled(object.get()));
  }
  EXPECT_EQ(purrs, 1);
  EXPECT_EQ(sPounce.hook->index, 0);
  EXPECT_EQ(sPurr.hook->index, 1);
  EXPECT_EQ(kitten->methods.size(), 1u);
  EXPECT_EQ(UTF8Of(kitten->super->methods.front().BuildLinkName(nullptr, false)), "Litter%a1o<Kitten>%");
  RuntimeDestroyClass(kittenClass);
}

// Whatever reads every class, or the name table, finds the members of a class that only its name was registered for.
TEST(Definitions, DescribeEveryRegisteredClassForWhatReadsThemAll) {
  addIntrinsicClass(LynxClass);
  // Yowl is known from the rows of Lynx alone, so the lookup has to fill in that class before it
  // can answer.
  const RelocEntry* yowl = resolveRelocEntry("Yowl");
  ASSERT_NE(yowl, nullptr);
  EXPECT_EQ(yowl->code, AsCode(Yowl));
  ObjectDefinition* lynx = nullptr;
  for (const auto& entry : IntrinsicClasses()) {
    EXPECT_TRUE(entry.value->isFilled) << UTF8Of(entry.key);
    if (UTF8Of(entry.key) == "Lynx") lynx = entry.value;
  }
  ASSERT_EQ(lynx, NamedDefinition(LynxClass));
  EXPECT_EQ(lynx->methods.size(), 1u);
}

void Fetch() {}
void Howl() {}

// Rows queued on their own keep their places among a class's.
TEST(Names, HoldTheMembersOfARegisteredClassInTheirOrder) {
  int32_t size = GetRelocEntryTableSize();
  AddRelocEntryLater("Fetch", AsCode(Fetch));
  addIntrinsicClass(AnimalClass());
  AddRelocEntryLater("Howl", AsCode(Howl));
  EXPECT_EQ(resolveRelocEntry("weigh")->code, AsCode(Weigh));
  // The seven new names are Fetch, then Animal's Find, Weigh, GetAge, SetAge and Speak, then Howl.
  // SetAge is thus at size + 4 and Howl at size + 6.
  ASSERT_EQ(GetRelocEntryTableSize(), size + 7);
  EXPECT_STREQ(GetRelocEntry(size)->name, "Fetch");
  EXPECT_STREQ(GetRelocEntry(size + 1)->name, "Find");
  EXPECT_STREQ(GetRelocEntry(size + 4)->name, "SetAge");
  EXPECT_STREQ(GetRelocEntry(size + 6)->name, "Howl");
  EXPECT_DEATH(AddRelocEntry("Speak", AsCode(Find)), "functionPtr == oldEntry->code");
}

TEST(Names, ResolveIgnoringCaseAndRefuseASecondMeaning) {
  EXPECT_EQ(resolveRelocEntry("runtimenewclass")->code, AsCode(RuntimeNewClass));
  EXPECT_EQ(resolveRelocEntry("RuntimeExceptionStack")->code, AsCode(RuntimeExceptionStack));
  EXPECT_EQ(resolveRelocEntry("Nothing"), nullptr);

  int32_t size = GetRelocEntryTableSize();
  AddRelocEntry("SpeakUp", AsCode(Speak));
  // The same name in another case with the same code is accepted and adds no row, and the first
  // spelling stays. With different code it ends the program, as the last line checks.
  AddRelocEntry("SPEAKUP", AsCode(Speak));
  EXPECT_EQ(GetRelocEntryTableSize(), size + 1);
  EXPECT_STREQ(GetRelocEntry(size)->name, "SpeakUp");
  EXPECT_DEATH(AddRelocEntry("SpeakUp", AsCode(Find)), "functionPtr == oldEntry->code");
}

}  // namespace
}  // namespace duzevu
