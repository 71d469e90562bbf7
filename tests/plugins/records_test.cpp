// Records with faults and clashes, registered as a plug-in's entry would.

#include "core/arrays/arrays.h"
#include "core/definitions/class_table.h"
#include "duzevu/plugin_calls.h"
#include "duzevu/reflection.h"
#include "plugins/class_building.h"
#include "plugins/declarations/parser.h"
#include "support/testing.h"

namespace duzevu {
namespace {

using testing::StartsWith;

// Distinct addresses that nobody calls.
RuntimeCode Code(intptr_t number) { return reinterpret_cast<RuntimeCode>(number); }

// Finds code by its full key, or gives null. A miss can also make a report, so tests that expect
// one hold a ReportCatcher.
RuntimeCode Key(const char* key) { return RuntimeLookupPluginEntrypoint(string(key).get()); }

// Registers records the way a loading plug-in does: registration counts only while a
// PluginLoadingScope is open. The scope is closed before the classes are finished, which is when
// superclasses are linked and sizes settled, so the entry itself sees unfinished classes.
template <class Body>
void AsPlugin(Body entry) {
  {
    PluginLoadingScope scope(LoadedPlugin{.version = 9});
    entry();
  }
  FinishLoadedClasses();
}

// Keeps the order of the list, on which several expectations below depend.
template <class Members>
std::vector<std::string> NamesOf(const Members& members) {
  std::vector<std::string> names;
  for (const auto& member : members) names.push_back(UTF8Of(member.name));
  return names;
}

TEST(PluginRecords, FaultyRowsAreDroppedAndTheRestStand) {
  // Static, since the library holds on to the records after registration and writes into them: the
  // hooks read further down were put there by it. It also lets the captureless entry below name
  // them.
  static KRVXproperty properties[] = {{nullptr, "Small", "UInt16"},
                                      {nullptr, nullptr, "Integer"},
                                      {nullptr, "Untyped"},
                                      {nullptr, "Width", "Integer", kPluginPropertyReadOnly, Code(1), nullptr, 77}};
  // Dropped are the row whose declaration has no name and the row with no declaration. The
  // abstract method stays in the definition although it has no code to call.
  static KRVXmethodDefinition methods[] = {{Code(2), nullptr, "Function As Integer"},
                                           {Code(3), nullptr, nullptr},
                                           {KRVXnoImplementation, Code(4), "Sub Abstract"},
                                           {Code(5), Code(6), "Item(i As Integer) As String"}};
  static KRVXevent events[] = {{"A"}, {"B("}, {"B"}, {"a"}, {nullptr}};
  static KRVXclassDefinition faulty = {9, "Faulty", "Timer", 8, 0, {}, {}, properties, 4, methods, 4, events, 5};
  // Claims one row in each list while the lists themselves are null, so a count must not be
  // trusted without its pointer.
  static KRVXclassDefinition rowless = {9, "Rowless", "", 0, 0, {}, {}, nullptr, 1, nullptr, 1, nullptr, 1, nullptr, 1};
  ReportCatcher reports;
  AsPlugin([] {
    PluginRegisterClass(&faulty);
    PluginRegisterClass(&rowless);
    EXPECT_EQ(PluginNewInstance("Faulty"), nullptr) << "not finished";
  });
  // Event names are compared without regard to case, so "a" clashes with "A". The clash is
  // reported, yet both events stay in the list of hooks.
  EXPECT_THAT(reports.Take(), ElementsAre("tail->name != h->name: Duplicate name found while trying to build class "
                                          "events.  Matched names are: a"));

  ObjectDefinition& definition = *pluginObjectType("Faulty");
  // Timer's own data comes first, so the finished class can be no smaller than Timer.
  EXPECT_GE(definition.objectSize, definition.super->objectSize);
  EXPECT_THAT(NamesOf(definition.properties), ElementsAre("Width"));
  EXPECT_EQ(definition.properties.front().argument, 77);
  EXPECT_EQ(properties[3].flags, 0x2002u);
  // Methods are put in at the front, so the last row comes first; events keep the order of their
  // rows, because the position decides the index.
  EXPECT_THAT(NamesOf(definition.methods), ElementsAre("Item", "Abstract"));
  EXPECT_THAT(NamesOf(definition.hooks), ElementsAre("A", "B", "a"));
  EXPECT_EQ(events[1].hook, nullptr);
  // Timer's event has index 0, A has 1 and B has 2. The refused "B(" uses up no index.
  EXPECT_EQ(events[3].hook->index, 3) << "after the Timer's one event";

  // The assigning code of a method is found under its declaration with ".Set" behind it, and the
  // case of the names does not matter.
  EXPECT_EQ(Key("faulty.item(i As Integer) As String.Set"), Code(6));
  // These reports come now and not while the classes were finished: the rows are gone through for
  // their keys when a member is first looked up.
  EXPECT_THAT(reports.Take(), ElementsAre(StartsWith("properties ||"), StartsWith("methods ||"),
                                          StartsWith("events ||"), StartsWith("method->function !=")));
  // Not every null is reported. Width's missing setter and the bare "_" stay silent, whereas the
  // abstract method further down is reported as not found.
  EXPECT_EQ(Key("Faulty.Width.Set"), nullptr);
  EXPECT_EQ(Key("_"), nullptr);
  EXPECT_THAT(reports.Take(), ElementsAre());
  EXPECT_EQ(Key("Faulty.Sub Abstract"), nullptr);
  EXPECT_THAT(reports.Take(), ElementsAre(HasSubstr("can't find plugin method Faulty.Sub Abstract")));
}

// An object of such a class could not be made, or would be an allocation that no program meant.
TEST(PluginRecords, ADataSizeNoObjectCanHaveRefusesTheClassWithAReport) {
  static KRVXmethodDefinition methods[] = {{Code(1), nullptr, "Function Size As Integer"}};
  // An object's size is the header plus the data and must not exceed INT32_MAX. Widest meets that
  // limit exactly and Beyond passes it by one byte.
  constexpr intptr_t kHeader = sizeof(RuntimeObject);
  static KRVXclassDefinition records[] = {
      {9, "Huge", "", intptr_t{1} << 40, 0, {}, {}, nullptr, 0, methods, 1},
      {9, "Negative", "", -8},
      {9, "Beyond", "", INT32_MAX - kHeader + 1},
      {9, "Widest", "", INT32_MAX - kHeader},
      {9, "HugeChild", "Huge", 8},
  };
  ReportCatcher reports;
  // Classes are finished from the one registered last to the first. HugeChild therefore brings up
  // Huge at once, Widest passes, and Beyond is reported before Negative.
  AsPlugin([] {
    for (KRVXclassDefinition& record : records) PluginRegisterClass(&record);
  });
  // The subclass finishes its superclass first.
  EXPECT_THAT(reports.Take(), ElementsAre("record->dataSize: The plug-in class Huge is left out: its instance data of "
                                          "1099511627776 bytes is no size an object can have.",
                                          HasSubstr(" Beyond "), HasSubstr(" Negative ")));
  for (const char* name : {"Huge", "Negative", "Beyond"}) {
    EXPECT_EQ(pluginObjectType(name), nullptr) << name;
    EXPECT_EQ(PluginNewInstance(name), nullptr) << name;
  }
  // The methods of a class that was left out get no keys either.
  EXPECT_EQ(Key("Huge.Function Size As Integer"), nullptr);
  // Just the recorded size is checked; making such an object would take 2 GB.
  EXPECT_EQ(pluginObjectType("Widest")->objectSize, uint32_t{INT32_MAX});
  // Losing its superclass does not cost HugeChild its own place: it stands as a class without one,
  // its 8 bytes directly behind the header.
  EXPECT_EQ(pluginObjectType("HugeChild")->super, nullptr);
  EXPECT_EQ(pluginObjectType("HugeChild")->objectSize, kHeader + 8);
}

// A field accessor moves bytes at the offset in the object, so a field outside the data would be someone else's memory.
TEST(PluginRecords, AFieldOutsideTheClassDataIsLeftOutWithAReport) {
  // Standing in the place of a getter or setter, this asks the library to move the bytes itself,
  // at the offset given in the row's last member.
  const RuntimeCode kField = KRVXfieldAccessor;
  // The class has 8 bytes of data, and a field must end within them. Last ends at 4 + 4 = 8 and
  // Flag at 7 + 1 = 8, so both fit; Across, Shifted, After and Link, a pointer, each end at 9.
  // With INTPTR_MAX, adding the field's size to the offset would overflow. One field accessor is
  // enough for the check, as Across shows, while Own has code of its own, for which 1000 is a mere
  // argument.
  static KRVXproperty properties[] = {
      {nullptr, "Last", "Integer", 0, kField, kField, 4},
      {nullptr, "Across", "Integer", 0, kField, nullptr, 5},
      {nullptr, "Whole", "Double", 0, nullptr, kField, 0},
      {nullptr, "Shifted", "Double", 0, kField, kField, 1},
      {nullptr, "Flag", "Boolean", 0, kField, kField, 7},
      {nullptr, "After", "Boolean", 0, kField, kField, 8},
      {nullptr, "Before", "String", 0, kField, kField, -8},
      {nullptr, "Far", "Integer", 0, kField, kField, INTPTR_MAX},
      {nullptr, "Own", "Integer", 0, Code(1), Code(2), 1000},
      {nullptr, "Link", "Sized", 0, kField, kField, 1},
  };
  // The same row serves two extensions, at an offset of 1048576, and is judged differently for
  // each.
  static KRVXproperty extending[] = {{nullptr, "Wide", "Integer", 0, kField, kField, 1 << 20}};
  static KRVXclassDefinition sized = {9, "Sized", "", 8, 0, {}, {}, properties, std::size(properties)};
  static KRVXclassDefinition ofSized = {.version = 9, .name = "Sized", .properties = extending, .propertyCount = 1};
  static KRVXclassDefinition ofTimer = {.version = 9, .name = "Timer", .properties = extending, .propertyCount = 1};
  ReportCatcher reports;
  AsPlugin([] {
    PluginRegisterClass(&sized);
    PluginRegisterClassExtension(&ofSized);  // its size is not known yet, so the field is the plug-in's to judge
    PluginRegisterClassExtension(&ofTimer);
  });
  // Timer's size is known at registration, so its report comes first. Those about Sized follow
  // when that class is finished.
  EXPECT_THAT(reports.Take(),
              ElementsAre("row->parameter: The plug-in property Timer.Wide is left out: its field at offset 1048576 "
                          "lies outside the class's data of " +
                              std::to_string(pluginObjectType("Timer")->objectSize - sizeof(RuntimeObject)) + " bytes.",
                          HasSubstr(" Sized.Across "), HasSubstr(" Sized.Shifted "), HasSubstr(" Sized.After "),
                          HasSubstr(" Sized.Before "), HasSubstr(" Sized.Far "), HasSubstr(" Sized.Link ")));
  ObjectDefinition& definition = *pluginObjectType("Sized");
  // The extension's Wide went in at once, and the class's own rows were put in front of it later,
  // one by one, which leaves them in reverse.
  EXPECT_THAT(NamesOf(definition.properties), ElementsAre("Own", "Flag", "Whole", "Last", "Wide"));
}

// Registration refuses a taken name or a plug-in's version in silence; docs/plugins.md tells plug-in authors that the
// look-up of a member is where they hear of it.
TEST(PluginRecords, ARefusedClassIsReportedWhenTheProgramLooksUpItsMembers) {
  static KRVXmethodDefinition methods[] = {{Code(1), nullptr, "Sub Frob()"}};
  // Timer is a class of the library, so the name is taken.
  static KRVXclassDefinition taken = {.version = 9, .name = "Timer", .methods = methods, .methodCount = 1};
  static KRVXclassDefinition early = {.version = 9, .name = "Early", .methods = methods, .methodCount = 1};
  ReportCatcher reports;
  AsPlugin([] { PluginRegisterClass(&taken); });
  {
    // The record says 9, but the plug-in being loaded is of version 2, and that is what refuses
    // the class.
    PluginLoadingScope scope(LoadedPlugin{.version = 2});
    PluginRegisterClass(&early);
  }
  FinishLoadedClasses();
  // Taking the reports here separates the silence of registration from the two reports that the
  // look-ups below must cause.
  EXPECT_THAT(reports.Take(), ElementsAre());

  EXPECT_EQ(Key("Timer.Sub Frob()"), nullptr);
  EXPECT_EQ(Key("Early.Sub Frob()"), nullptr);
  EXPECT_THAT(reports.Take(), ElementsAre("pluginEntryTable.GetEntry( entrypointName, out ): can't find plugin method "
                                          "Timer.Sub Frob()",
                                          "pluginEntryTable.GetEntry( entrypointName, out ): can't find plugin method "
                                          "Early.Sub Frob()"));
}

// An assigning form takes the value of the method's result type, so a Sub has none, whatever its record holds.
TEST(PluginRecords, ASubHasNoAssigningFormToLookInto) {
  static KRVXmethodDefinition methods[] = {{Code(1), Code(2), "Sub Frob()"},
                                           {Code(3), Code(4), "Function Size(i As Integer) As Integer"}};
  static KRVXclassDefinition record = {.version = 9, .name = "Assigning", .methods = methods, .methodCount = 2};
  AsPlugin([] { PluginRegisterClass(&record); });
  auto object = Adopt(PluginNewInstance("Assigning"));
  ASSERT_TRUE(object);
  std::vector<std::string> declarations;
  // Two records make three methods, because Size is counted once for reading and once for
  // assigning. Frob's second code makes no fourth.
  for (int32_t index = 0; index < ZADACountClassMethods(object->classPtr); ++index) {
    stringStorage* declaration = nullptr;
    EXPECT_TRUE(ZADAGetClassMethod(object->classPtr, index, nullptr, &declaration));
    declarations.push_back(TakeText(declaration));
  }
  // The declarations are written anew from the signature: parameters are numbered from param0 and
  // Integer becomes Int32. The assigning form is a Sub, with the former result as its last
  // parameter.
  EXPECT_THAT(declarations, testing::UnorderedElementsAre("Sub Frob()", "Function Size(param0 As Int32) As Int32",
                                                          "Sub Size(param0 As Int32, Assigns param1 As Int32)"));
  EXPECT_EQ(ZADALoadObjectMethod(object.get(), "Sub Frob()"), Code(1));
  // Found by its types: the names i and v match nothing in the record's assigning form, which has
  // no name for the value.
  EXPECT_EQ(ZADALoadObjectMethod(object.get(), "Size(i As Integer, Assigns v As Integer)"), Code(4));
}

TEST(PluginRecords, TheKeyEnteredLastStandsInBothTables) {
  // Both extensions offer a property Size. The second one's setter is a field accessor, so the
  // whole row is left out, including its getter Code(3), and Code(1) remains.
  static KRVXproperty first[] = {{nullptr, "Size", "Integer", 0, Code(1), Code(2)}};
  static KRVXproperty second[] = {{nullptr, "Size", "Integer", 0, Code(3), KRVXfieldAccessor}};
  // Another spelling of _SystemClass; its keys are entered under that name, as the look-ups below
  // show.
  static KRVXclassDefinition older = {.version = 3, .name = "systemclass", .properties = first, .propertyCount = 1};
  static KRVXclassDefinition newer = {.version = 3, .name = "_SystemClass", .properties = second, .propertyCount = 1};
  // Shared rows count only from version 9 on.
  static KRVXclassDefinition owner = {.version = 8,
                                      .name = "Owner",
                                      .constructor = RuntimeLockObject,
                                      .sharedProperties = first,
                                      .sharedPropertyCount = 1};
  // Without a scope this does nothing, so the same record can be registered properly further down.
  PluginRegisterClass(&owner);
  EXPECT_EQ(pluginObjectType("Owner"), nullptr) << "no plug-in is being loaded";
  ReportCatcher reports;
  AsPlugin([] {
    PluginRegisterClassExtension(&older);
    PluginRegisterClassExtension(&newer);
    PluginRegisterClass(&owner);
  });
  // The class has no data beyond the header for a field of its extension to lie in.
  EXPECT_THAT(reports.Take(), ElementsAre(HasSubstr("_SystemClass.Size is left out")));
  // Entered before the first look-up. That look-up enters the keys of the loaded classes, so the
  // constructor of Owner replaces this Code(9); the same call repeated after it stays in force.
  RuntimeAddPluginEntrypoint(Text("Owner.__init").get(), Code(9));

  EXPECT_EQ(Key("_SystemClass.Size.Get"), Code(1));
  // PluginResolver has to agree with the look-up by key, since the two are answered from different
  // tables.
  EXPECT_EQ(PluginResolver("_SystemClass.Size.Get"), Code(1));
  EXPECT_EQ(Key("Owner.__init"), AsCode(RuntimeLockObject));
  // The record's own version 8 decides here, although the plug-in is loaded as version 9, so the
  // shared rows have made no entry.
  EXPECT_EQ(PluginResolver("Owner.Size.Get"), nullptr);
  RuntimeAddPluginEntrypoint(Text("Owner.__init").get(), Code(9));
  EXPECT_EQ(Key("Owner.__init"), Code(9));
}

TEST(PluginResolvers, ClassNamesHaveAliases) {
  // The third name is another name for the second, so its record finds the name taken and makes no
  // class of its own.
  static KRVXclassDefinition records[] = {{9, "OldWordApplication"}, {9, "DatabaseField"}, {9, "DatabaseCursorField"}};
  AsPlugin([] {
    for (auto& record : records) PluginRegisterClass(&record);
  });
  EXPECT_EQ(FindLoadedClass("DatabaseCursorField"), nullptr);
  EXPECT_EQ(pluginObjectType("databasecursorfield"), pluginObjectType("DatabaseField"));
  // In a declaration the shorter name stands for the registered class, but PluginNewInstance below
  // does not know it by that name.
  EXPECT_EQ(ParsePluginDeclaration("F As WordApplication")->signature.returnType,
            pluginObjectType("OldWordApplication"));
  EXPECT_EQ(PluginNewInstance("WordApplication"), nullptr);
  // The case of the name asked for does not matter, and the class carries the spelling of its
  // record.
  EXPECT_EQ(BytesOf(PluginGetClassRef("oldwordapplication")->name), "OldWordApplication");

  // Classes of the program are found too, by the same calls as those of plug-ins.
  RuntimeClass* own = host::ClassBuilder("ProgramsOwn").Build();
  EXPECT_EQ(PluginGetClassRef("ProgramsOwn"), own);
  EXPECT_EQ(Adopt(PluginNewInstance("ProgramsOwn"))->classPtr, own);

  // A name that resolves to nothing gives null, and the program hears nothing of it.
  for (const char* name : {"NoSuchClass", "", "_"}) {
    EXPECT_EQ(PluginGetClassRef(name), nullptr) << name;
    EXPECT_EQ(PluginNewInstance(name), nullptr) << name;
  }
}

// Adds 32 bytes behind the header, so that a class of the bare header's size is certainly too
// small for it.
struct Wide : RuntimeObject {
  int64_t data[4];
};

// The program's class of a built-in name, made smaller than the library's record, gets no instance, which the library
// would write the record in past its end.
TEST(PluginResolvers, NoInstanceIsMadeOfAClassTooSmallForItsRecord) {
  addIntrinsicClass(DefineClass<Wide>("Narrowed", [](auto&) {}));
  // Takes the name of the library's class but has the size of a header, without room for the data
  // of Wide.
  RuntimeClass* narrowed = host::ClassBuilder("Narrowed").InstanceSize(sizeof(RuntimeObject)).Build();
  ReportCatcher reports;
  EXPECT_EQ(Raised([] { EXPECT_EQ(PluginNewInstance("Narrowed"), nullptr); }), "NilObjectException");
  EXPECT_EQ(reports.Take().size(), 1u);
  // Removes the undersized class again, so that the name does not stay tied to it.
  RuntimeDestroyClass(narrowed);
}

// The classes of arrays and delegates make no objects: arrays and delegates are made otherwise, an array's class has no
// size of its own, and a delegate needs its code.
TEST(PluginResolvers, NoObjectIsMadeOfTheClassOfAnArrayOrADelegate) {
  Ref<RuntimeArray> array = NewArray(kArrayInteger);
  // A delegate needs some code, and any known function will do, as it is not called here.
  RuntimeCode code = AsCode(RuntimeLockObject);
  Ref<> delegate = Adopt(RuntimeCreateDelegate(code, code, nullptr, string("Action").get(), false));
  // The cast gives both elements one type, without which the list could not be formed.
  for (RuntimeObject* object : {static_cast<RuntimeObject*>(array.get()), delegate.get()}) {
    EXPECT_EQ(Raised([&] { EXPECT_EQ(PluginNewOfSameClass(object), nullptr); }), "NilObjectException");
  }
}

TEST(PluginResolvers, TheDelegateComesFirstForOneResolverOnly) {
  PluginSetDelegateResolver([](const char* name, RuntimeCode* code) -> uint8_t {
    *code = Code(1);
    // The code is written for whatever name is asked, but the return value alone decides whether
    // it counts. RuntimeLockObject below therefore gets its real code in spite of the Code(1) left
    // in the variable.
    return name == "ZADALockObject"sv;
  });
  EXPECT_EQ(ResolverPPC("ZADALockObject"), Code(1));
  // This resolver does not ask the delegate, so the same name leads elsewhere.
  EXPECT_NE(MachOPluginResolver("ZADALockObject"), Code(1));
  EXPECT_EQ(ResolverPPC("RuntimeLockObject"), AsCode(RuntimeLockObject));
  // When the delegate declines and the library has no such function either, the answer is null.
  EXPECT_EQ(ResolverPPC("NoSuchFunction"), nullptr);
}

}  // namespace
}  // namespace duzevu
