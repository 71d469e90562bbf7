// Real shared objects: where they are found, what each version may register, and their classes at work.

#include <sys/stat.h>

#include "base/byte_order.h"
#include "duzevu/application.h"
#include "duzevu/declares.h"
#include "duzevu/loop.h"
#include "duzevu/plugin_calls.h"
#include "duzevu/reflection.h"
#include "duzevu/resource_forks.h"
#include "files/items/fsref_item.h"
#include "platform/files/resource_file.h"
#include "platform/processes/process.h"
#include "plugins/loader.h"
#include "plugins/registration.h"
#include "plugins/shutdown_tasks.h"
#include "support/fake_clock.h"
#include "support/files.h"
#include "support/plugins.h"
#include "support/process.h"
#include "support/testing.h"

namespace duzevu {
namespace {

namespace fs = std::filesystem;
using host::PluginMember;

// Inserting at the front reverses the list, which has the plug-in loaded last at its head, so the
// names come out in the order of loading.
std::vector<std::string> PluginNames() {
  std::vector<std::string> names;
  for (const LoadedPlugin& plugin : *gLoadedPlugins) names.insert(names.begin(), UTF8Of(plugin.name));
  return names;
}

TEST(PluginFolder, LoadsEachLibraryOnceAndPassesOverTheRest) {
  TemporaryFolder folder;
  // The first two installed files are the ones to be loaded. The version_9 copies are working
  // plug-ins under a name or in a place that must be passed over, so loading one by mistake would
  // show up as an extra name.
  InstallPlugin("version_3", folder / "bin/lib/a.so.1");
  fs::create_symlink("a.so.1", folder / "bin/lib/a.so");
  InstallPlugin("version_4", folder / "elsewhere/target.so");
  // The plug-in goes by the name of the file that the link leads to, target.so, although neither
  // the link's own name nor its folder says so.
  fs::create_symlink("../../elsewhere/target.so", folder / "bin/lib/link");
  InstallPlugin("version_9", folder / "bin/lib/My KXFramework.DYLIB.2");
  InstallPlugin("version_9", folder / "bin/lib/folder/deep.so");
  InstallPlugin("version_9", folder / "Frameworks/unused.so");
  WriteWholeFile(folder / "bin/lib/README", "no library");
  // A genuine shared library, but without the entry of a plug-in, so its name alone must not get
  // it onto the list.
  fs::create_symlink(Built("libduzevu.so"), folder / "bin/lib/no-entry.so");
  fs::create_symlink("loop", folder / "bin/lib/loop");
  fs::create_symlink("missing", folder / "bin/lib/dangling");
  // Opening a pipe for reading waits until somebody opens it for writing, so a loader that opened
  // whatever it finds would hang here.
  ASSERT_EQ(mkfifo((folder / "bin/lib/pipe").c_str(), 0600), 0);

  // The program itself does not exist; its path just tells where to look, in lib beside it.
  // Because that folder can be read, Frameworks is not searched and unused.so stays out.
  LoadPlugins(folder.Item("bin/program"));
  EXPECT_THAT(PluginNames(), ElementsAre("a.so.1", "target.so"));
  EXPECT_EQ(loadingPlugin, nullptr);
}

TEST(PluginFolder, FallsBackOnFrameworksAndToleratesOddLayouts) {
  TemporaryFolder folder;
  WriteWholeFile(folder / "odd/bin/lib", "");
  WriteWholeFile(folder / "odd/Frameworks", "");
  // The three programs stand for folders that turn out to be files, an item that names nothing,
  // and the root, which has no parent folder to search.
  for (auto program : {folder.Item("odd/bin/program"), CatalogItem(), CatalogItem(CatalogNode::Root())}) {
    LoadPlugins(program);
  }
  EXPECT_THAT(PluginNames(), ElementsAre());

  WriteWholeFile(folder / "bin/lib", "a file");
  // A plain file called lib does not count as the folder, so the search goes on to Frameworks,
  // which lies beside bin and not inside it.
  InstallPlugin("version_3", folder / "Frameworks/a.so");
  LoadPlugins(folder.Item("bin/program"));
  EXPECT_THAT(PluginNames(), ElementsAre("a.so"));
}

TEST(PluginFolder, EachCodeFragmentIsReported) {
  TemporaryFolder folder;
  ResourceList resources;
  for (int16_t id : {7, 9}) resources.push_back(std::make_shared<Resource>(Resource{FourCharCode("PLCN"), id}));
  WriteWholeFile(folder / "Resources.rsrc", EncodeResources(resources));
  // The fragments are looked for in the application's resource file, so this has to be set before
  // LoadPlugins runs.
  gApplResFile = OpenResourceFile(folder.Item("Resources.rsrc")).value();

  // Also to a standard error that is full and non-blocking, as a terminal shared with standard input can be.
  std::string received = ErrorsThroughAFullPipe([&] { LoadPlugins(folder.Item("program")); });
  // The messages count the fragments from 1; the resource ids 7 and 9 do not appear in them.
  EXPECT_EQ(received, "Error -2823 loading plugin #1\nError -2823 loading plugin #2\n");
}

TEST(PluginVersions, DecideWhatIsRegistered) {
  LoadTestPlugins({"version_1", "version_2", "version_3", "version_4", "version_9"});
  const std::pair<int, std::vector<std::string>> cases[] = {
      {1, {"global"}},
      {2, {}},
      {3, {"global", "Date", "Class"}},
      {4, {"global", "Date", "Class", "Interface", "Module"}},
      {9, {"global", "Date", "Class", "Interface", "Module"}},
  };
  // A look-up that finds no member makes a report, and the table below expects many misses, so the
  // reports are caught here.
  ReportCatcher missingKeys;
  for (const auto& [version, expected] : cases) {
    std::string number = std::to_string(version);
    std::vector<std::string> found;
    for (std::string owner : {"global", "Date", "Class", "Interface", "Module"}) {
      // For version 3 this gives "Function Method3 As Integer", "Date.Function Method3 As Integer"
      // and "Class3.Function Method3 As Integer", so that plug-ins loaded together do not hide one
      // another's members. Date is extended by several of them and therefore carries no number.
      std::string prefix = owner == "global" ? "" : owner == "Date" ? "Date." : owner + number + ".";
      auto* method = PluginMember<int32_t()>((prefix + "Function Method" + number + " As Integer").c_str());
      // The method returns the version of its own plug-in, so finding another plug-in's code under
      // the key would count as not found.
      if (method && method() == version) found.push_back(owner);
    }
    EXPECT_EQ(found, expected) << version;
  }
  // New methods go to the front of the type's list, so the plug-in loaded last comes first.
  EXPECT_EQ(pluginObjectType("Date")->methods.front().name.Bytes(), "Method9");
  EXPECT_EQ((*gLoadedModuleMap->GetEntry("module4"))->definition.methods.size(), 2u);
}

// Loads circle before shape, so that Circle is registered when its superclass is still unknown and
// can be linked to it only once both are there.
class Shapes : public testing::Test {
 protected:
  Shapes() { LoadTestPlugins({"circle", "shape"}); }

  // The object goes in front of the declared parameters: the key names one Double, while the code
  // takes the object and the Double.
  static double Grow(const Ref<>& shape, double factor) {
    return PluginMember<double(RuntimeObject*, double)>("Shape.Function Grow(factor As Double) As Double")(shape.get(),
                                                                                                           factor);
  }

  // As a member it is constructed before the constructor's body loads the plug-ins, and destroyed
  // after the test's own references are gone.
  ObjectLeakCheck leaks;
};

// Shape's 33 bytes of data are rounded up to 40 before Circle's begin, and Circle's 8 bytes then
// end at kHeader + 48, while Shape's own size stays unrounded. Egg keeps Hen as its superclass but
// Hen has none, which is how their circle is opened. Itself and Orphan also end without a
// superclass, so their data starts right behind the header.
TEST_F(Shapes, SuperclassesMayComeLaterAndCyclesAreBroken) {
  constexpr int32_t kHeader = sizeof(RuntimeObject);
  const struct {
    const char *name, *super;
    int32_t dataOffset;
    uint32_t size;
  } cases[] = {
      {"Shape", "", kHeader, kHeader + 33}, {"Circle", "Shape", kHeader + 40, kHeader + 48},
      {"Hen", "", kHeader, kHeader + 8},    {"Egg", "Hen", kHeader + 8, kHeader + 16},
      {"Itself", "", kHeader, kHeader + 8}, {"Orphan", "", kHeader, kHeader + 8},
  };
  for (auto [name, super, dataOffset, size] : cases) {
    const LoadedClass& loaded = *FindLoadedClass(name);
    EXPECT_EQ(loaded.definition.super ? UTF8Of(loaded.definition.super->className) : "", super) << name;
    EXPECT_EQ(loaded.record->dataOffset, dataOffset) << name;
    EXPECT_EQ(loaded.definition.objectSize, size) << name;
  }
  // Date is a type the library knows, but no plug-in made it, so it is not among the loaded
  // classes.
  EXPECT_EQ(FindLoadedClass("Date"), nullptr);
}

TEST_F(Shapes, EveryFieldHasItsOwnPlace) {
  auto circle = Adopt(RuntimeNewObject(ClassOfDefinition(pluginObjectType("Circle"))));
  RuntimeObject* self = circle.get();
  EXPECT_EQ(RuntimeLookupClass(Text("circle").get()), self->classPtr);
  EXPECT_TRUE(ZADASetPropValueString(self, "Name", Text("wheel").get()));
  // The temporary reference ends with this statement; from then on the property's own reference
  // keeps the second object alive, until the circle lets go of it.
  EXPECT_TRUE(ZADASetPropValueObject(self, "Owner", Adopt(PluginNewOfSameClass(self)).get()));
  // Everything is written before anything is read back, so two fields that overlap would spoil one
  // another's value. The numbers are stored and not computed with, which is why an exact
  // comparison is right.
  const std::pair<const char*, double> numbers[] = {{"Area", 0.1}, {"Scale", 1.5}, {"Radius", 1e100}};
  for (auto [name, value] : numbers) EXPECT_TRUE(ZADASetPropValueDouble(self, name, value));
  EXPECT_TRUE(ZADASetPropValueUInt8(self, "Filled", true));

  double number;
  for (auto [name, value] : numbers)
    EXPECT_TRUE(ZADAGetPropValueDouble(self, name, &number) && number == value) << name;
  // Nothing above sets Sides; the 3 comes from the plug-in's class.
  EXPECT_TRUE(ZADAGetPropValueDouble(self, "Sides", &number) && number == 3);
  stringStorage* name = nullptr;
  EXPECT_TRUE(ZADAGetPropValueString(self, "Name", &name));
  EXPECT_EQ(TakeText(name), "wheel");
}

// No program made these classes: the library builds their rows from the plug-ins' records, as a program would.
TEST_F(Shapes, AClassThatOnlyTheLibraryMadeHasItsMembers) {
  auto circle = Adopt(PluginNewInstance("Circle"));
  RuntimeObject* self = circle.get();
  ASSERT_TRUE(self);
  EXPECT_TRUE(ZADASetPropValueDouble(self, "Radius", 2));
  EXPECT_TRUE(ZADASetPropValueString(self, "Name", Text("wheel").get()));
  double radius = 0;
  EXPECT_TRUE(ZADAGetPropValueDouble(self, "Radius", &radius));
  EXPECT_EQ(radius, 2);
  stringStorage* name = nullptr;
  EXPECT_TRUE(ZADAGetPropValueString(self, "Name", &name));
  EXPECT_EQ(TakeText(name), "wheel");

  RuntimeCode grow = RuntimeLookupPluginEntrypoint(Text("Shape.Function Grow(factor As Double) As Double").get());
  // The expected value of the comparisons below. Without this check they would also pass if each
  // look-up gave null.
  ASSERT_NE(grow, nullptr);
  EXPECT_EQ(ZADALoadObjectMethod(self, "Function Grow(factor As Double) As Double"), grow);
  EXPECT_EQ(GetInterfaceRoutine(self, "Growable", "Grow"), grow);
  RuntimeCode code = nullptr;
  stringStorage* declaration = nullptr;
  // The object is a Circle, so the one method counted is inherited from Shape, and index 0 below
  // must lead to the same code as the key.
  ASSERT_EQ(ZADACountClassMethods(self->classPtr), 1);
  EXPECT_TRUE(ZADAGetClassMethod(self->classPtr, 0, &code, &declaration));
  EXPECT_EQ(code, grow);
  EXPECT_THAT(TakeText(declaration), HasSubstr("Grow"));
}

TEST_F(Shapes, EventsReachTheSubclassAndTheProgram) {
  auto circle = Adopt(PluginNewInstance("Circle"));
  *static_cast<double*>(PluginClassData(circle.get(), FindLoadedClass("Circle")->record)) = 2;
  // Shape's Grow raises Grown, which Circle handles with its radius: 2 times 1.5 is 3.
  EXPECT_EQ(Grow(circle, 1.5), 3);
  EXPECT_EQ(PluginResolver("Circle.Events.Grown"), circle->eventTable[0].code);

  auto shape = Adopt(PluginNewInstance("Shape"));
  // With no handler in the slot, Grow answers -1. The handler added next returns the negated
  // factor, and 7 is used so that its answer cannot be mistaken for that -1.
  EXPECT_EQ(Grow(shape, 2), -1);
  host::AddHandler(shape.get(), "Grown", [](RuntimeObject*, double factor) { return -factor; });
  EXPECT_EQ(Grow(shape, 7), -7);
}

TEST_F(Shapes, OnlyInterfacesNamedExactlyAreImplemented) {
  auto circle = Adopt(RuntimeNewObject(ClassOfDefinition(pluginObjectType("Circle"))));
  // One interface is counted although the class is asked about others below; Readable and Missing
  // give no routine.
  EXPECT_EQ(circle->classPtr->interfaceCount, 1);
  // The question may spell the interface's name in another case than its declaration.
  EXPECT_EQ(GetInterfaceRoutine(circle.get(), "growable", "Grow"),
            RuntimeLookupPluginEntrypoint(Text("Shape.Function Grow(factor As Double) As Double").get()));
  EXPECT_EQ(GetInterfaceRoutine(circle.get(), "Readable", "Grow"), nullptr);
  EXPECT_EQ(GetInterfaceRoutine(circle.get(), "Missing", "Grow"), nullptr);
  // An interface can be looked up by name, but no object is made of it.
  EXPECT_EQ(PluginNewInstance("Growable"), nullptr);
}

TEST_F(Shapes, ABackgroundTaskRunsUntilItUnregistersItself) {
  auto* turns = PluginMember<int32_t()>("Shape.Function Turns() As Integer");
  // The count is read before the yield that may raise it: 0, then 1, then 2. The task leaves
  // during its second turn, so the third yield adds nothing and the last reading is still 2.
  for (int32_t expected : {0, 1, 2, 2}) {
    EXPECT_EQ(turns(), expected);
    ZADAYieldToKX();
  }
  // Task 1 has already taken itself off, so this must do nothing. The next number is 2, as a
  // number is not given out again, and the yield that follows has to cope with a task registered
  // with nothing but nulls.
  PluginUnregisterBackgroundTask(1);
  EXPECT_EQ(PluginRegisterBackgroundTask(nullptr, 0, nullptr), 2);
  ZADAYieldToKX();
}

// Gives null when the library or the function is not found. Nothing checks the prototype against
// the real function, so the caller has to name the right one.
template <class Prototype = int32_t()>
Prototype* Declared(std::string_view function, std::string_view library) {
  return CodeAs<Prototype>(LoadFunctionPointerFromLibrary(Text(function).get(), Text(library).get()));
}

// Loaded before anything has asked for the members of the library's class that it extends, a plug-in's subclass
// handles the events that the library's class raises.
TEST(PluginSubclasses, HandleTheEventsOfABuiltInClass) {
  // Stands before the loading and the timer's start, so that both the start and the due time are
  // measured on the test's clock.
  FakeClock clock;
  LoadTestPlugins({"alarm"});
  auto* rings = PluginMember<int32_t()>("Alarm.Function Rings() As Integer");
  ASSERT_NE(rings, nullptr);
  auto alarm = Adopt(PluginNewInstance("Alarm"));
  ASSERT_TRUE(alarm);
  // A subclass's data follows that of its superclass, so an Alarm begins with a complete
  // TimerObject and the library's setters can work on it.
  auto* timer = reinterpret_cast<TimerObject*>(alarm.get());
  timerPeriodSetter(timer, 0, 1);
  timerModeSetter(timer, 0, 1);
  clock.Pass(2);
  RuntimeDoEvents(nullptr, -1);
  EXPECT_EQ(rings(), 1);
}

TEST(Declare, FindsTheSystemsLibraries) {
  EXPECT_EQ(Declared<double(double)>("cos", "libm.so.6")(0), 1);
  using Checksum = unsigned long(unsigned long, const char*, unsigned);
  // libz exports the function as crc32, so a leading underscore is dropped to find it. 0xCBF43926
  // is the standard check value of CRC-32 for these nine digits.
  EXPECT_EQ(Declared<Checksum>("_crc32", "libz.so.1")(0, "123456789", 9), 0xCBF43926);
  // One function of another library, one name in the wrong case, and one with a null inside. The
  // sv suffix keeps all five characters of the last, which must not be cut down to cos.
  for (auto name : {"crc32"sv, "COS"sv, "cos\0h"sv}) {
    EXPECT_FALSE(IsFunctionAvailable(nullptr, Text(name).get(), Text("libm.so.6").get())) << name;
  }
  EXPECT_TRUE(IsFunctionAvailable(nullptr, Text("cos", kEncodingUTF16).get(), Text("libm.so.6").get()));
  // A name that names no library finds nothing, not the functions of the running program.
  for (string library : {string(), Text(""), Text("", kEncodingUTF16)}) {
    EXPECT_FALSE(IsFunctionAvailable(nullptr, Text("puts").get(), library.get()));
    EXPECT_FALSE(IsFunctionAvailable(nullptr, Text("LoadFunctionPointerFromLibrary").get(), library.get()));
  }
}

TEST(Declare, KeepsOneNameApartInEveryPlaceThatItSearches) {
  TemporaryFolder folder;
  fs::path home = std::getenv("HOME");
  // Each place gets a different version, and the function Version returns its number, so the
  // result tells which place was searched successfully.
  InstallPlugin("version_2", folder / "Bundle/Bundle");
  InstallPlugin("version_3", home / "Library/Frameworks/Mine.framework/Mine");
  InstallPlugin("version_4", folder / "Near.framework/Near");
  // A relative path, reckoned from the folder of the running program.
  std::string near = fs::relative(folder / "Near.framework", fs::path(ExecutablePath()).parent_path());
  const std::pair<std::string, int32_t> cases[] = {{Built("tests/plugins/version_1.so"), 1},
                                                   {folder / "Bundle", 2},
                                                   {"Mine", 3},
                                                   {near, 4},
                                                   {"plugins/version_9.so", 9}};
  // The temporary folder has no folder called plugins, so the last row cannot be found by way of
  // the working folder.
  fs::current_path(folder.Path());
  for (const auto& [library, version] : cases) {
    auto* function = Declared("Version", library);
    // A function that was not found counts as 0, which is no plug-in's version, so the row fails
    // instead of calling null.
    EXPECT_EQ(function ? function() : 0, version) << library;
  }
  // Version is there, but the underscore is not dropped for this library as it was for libz.
  EXPECT_EQ(Declared("_Version", "Mine"), nullptr);

  // A byte that Shift-JIS cannot read would reach the loader as "?", and so name another library.
  InstallPlugin("version_1", folder / "lib?");
  constexpr TextEncoding kShiftJIS = 0x0A01;
  EXPECT_EQ(
      LoadFunctionPointerFromLibrary(Text("Version").get(), string((folder / "lib\x81").native(), kShiftJIS).get()),
      nullptr);

  std::string late = folder / "late.so";
  EXPECT_EQ(Declared("Version", late), nullptr);
  InstallPlugin("version_1", late);
  // The file exists by now, but the failed look-up was remembered, so the answer for the same name
  // stays null.
  EXPECT_EQ(Declared("Version", late), nullptr);
}

TEST(ShutdownTasks, DeleteThePluginsItemsAndRunTheirOwnWork) {
  TemporaryFolder folder;
  WriteWholeFile(folder / "tree/inner/file", "x");
  WriteWholeFile(folder / "loose", "x");
  WriteWholeFile(folder / "kept", "x");
  // Made with new and not deleted here: a task joins the list on construction, and runShutdownAll
  // deletes it. A task's work is done in its destructor, as Own shows.
  auto* items = new IDEPluginShutDownTask;
  // A folder goes with its contents. The missing item must not keep the others from being deleted,
  // and "kept" was never added, so it has to survive.
  for (const char* name : {"tree", "loose", "missing"}) {
    items->Add(FolderItemImpMac2::ConstructFromPOSIXPath((folder / name).native()).get());
  }
  struct Own final : PluginShutDownTask {
    explicit Own(bool* ran) : ran_(ran) {}
    ~Own() override { *ran_ = true; }
    bool* ran_;
  };
  // The destructor writes through a pointer to this local, so the tasks must be run before the
  // test returns.
  bool ran = false;
  new Own(&ran);
  runShutdownAll();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(fs::exists(folder / "tree"));
  EXPECT_FALSE(fs::exists(folder / "loose"));
  EXPECT_TRUE(fs::exists(folder / "kept"));
}

}  // namespace
}  // namespace duzevu
