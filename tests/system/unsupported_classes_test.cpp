/*
 * Pins down the exact answer of each service that this system lacks, whether a neutral value, nil
 * or a fixed exception. Most of it is one table: a row holds a call, a body that runs it and the
 * expected text, and a helper turns both results and exceptions into text so that they compare
 * alike. The fixture first puts a script in place as a resource and as a file, so that script
 * failures are not merely about something missing. Two further tests cover what does work, the
 * handlers of an OLE object's events and the ownership of a parameter's value.
 */
#include "system/unsupported_classes.h"

#include "apple_events/script_runner.h"
#include "core/arrays/arrays.h"
#include "core/definitions/registry.h"
#include "duzevu/apple_events.h"
#include "duzevu/exceptions.h"
#include "duzevu/scripts.h"
#include "duzevu/system.h"
#include "duzevu/variants.h"
#include "duzevu/windowless.h"
#include "platform/files/records.h"
#include "platform/files/resource_file.h"
#include "support/files.h"
#include "support/testing.h"

namespace duzevu {
namespace {

// What a call gives, as text: its value, or the exception that it raises with its message and number.
template <class Body>
std::string Gives(Body body) {
  std::string value;
  // The body's value leaves through the captured variable, because host::Try returns only the
  // exception. If one was raised, the text is its class, quoted message and number, as in
  // OLEException "OLE not supported on this platform." 1.
  auto exception = host::Try([&] { value = body(); });
  if (!exception) return value;
  return host::ClassNameOf(exception.get()) + " \"" + UTF8Of(exception->Message) + "\" " +
         std::to_string(exception->ErrorNumber);
}

// The overload is chosen by a call's return type, so the table also notices the difference between
// a flag, shown as "False", and a number, shown as "0".
std::string Shown(uint8_t flag) { return flag ? "True" : "False"; }
std::string Shown(int32_t number) { return std::to_string(number); }
// Takes over the reference it is given, as the object form below does, so a call that returns an
// owned result can be passed in directly without leaking it. The quotes tell an empty text from a
// call that returns nothing.
std::string Shown(stringStorage* text) { return "\"" + TakeText(text) + "\""; }
std::string Shown(RuntimeObject* object) { return object ? host::ClassNameOf(Adopt(object).get()) : "nil"; }
template <class Object>
std::string Shown(Object* object) {
  // Typed objects are sent on to the RuntimeObject form, which names their class or says "nil".
  // Strings never come here, since their own overload is an exact match and is preferred to a
  // template.
  return Shown(AsObject(object));
}

// The fallbacks of every service that this system lacks, side by side: the classes that report themselves
// unsupported, the keys that have no name, and scripts with no scripting component to run them.
class Unsupported : public testing::Test {
 protected:
  void SetUp() override {
    // A compiled script that would run if an engine were installed.
    ASSERT_TRUE(OpenResourcesHolding(folder_, {.type = kScriptType, .id = kScriptID, .data = "compiled"}));
    ASSERT_NE(ResourceView(kResourceChain).Find(kScriptType, kScriptID), nullptr);
    WriteWholeFile(folder_ / "file.scpt", "compiled");
  }

  // The resource is stored under this number and the script calls use the same one, so they ask
  // for a script that exists.
  static constexpr int16_t kScriptID = 128;
  TemporaryFolder folder_;
};

TEST_F(Unsupported, FailInTheirFixedWays) {
  ClassOfDefinition(RegistryItemClass());
  auto ole = NewInstance<OLEObjectData>(OLEObjectClass());
  auto registry = NewInstance<RegistryItemData>(RegistryItemClass());
  auto system = Adopt(getSystemObject());
  auto keyboard = Adopt(getKeyboardObject());
  string name = "Visible";
  auto parameters = NewArray(kArrayObject);
  auto one = Adopt(Int32ToVariant(1));
  const std::string kOLE = R"(OLEException "OLE not supported on this platform." 1)";
  const std::string kRegistry = R"(RegistryAccessErrorException "" 0)";
  // Takes over the variant it is given and shows its text. The "Add 1" row uses it on both sides:
  // its expected result is whatever nil plus 1 gives, value or exception, so the object must add
  // just as nil does.
  auto sum = [](RuntimeObject* variant) { return Shown(VariantToString(Adopt(variant).get())); };

  // Calls that return nothing use the comma operator to yield an empty string, so an empty
  // expectation means that the call finished without raising. That is how the two OLEObject
  // constructors are seen to succeed, while the registry constructors raise. The bodies capture by
  // reference and run in the loop below, while the objects they use are still alive.
  struct {
    const char* call;
    std::function<std::string()> body;
    std::string gives;
  } cases[] = {
      {"OLEObject(id)", [&] { return OLEObjectProgramIDConstructor(ole.get(), name.get()), ""s; }, ""},
      {"OLEObject(id, new)", [&] { return OLEObjectNewInstanceConstructor(ole.get(), name.get(), true), ""s; }, ""},
      {"Invoke", [&] { return Shown(OLEObjectInvoke(ole.get(), name.get())); }, kOLE},
      {"Invoke, no result", [&] { return OLEObjectInvokeNoReturnValue(ole.get(), name.get()), ""s; }, kOLE},
      {"Invoke(params)", [&] { return Shown(OLEObjectInvokeWithParams(ole.get(), name.get(), parameters.get())); },
       kOLE},
      {"Invoke(params), no result",
       [&] { return OLEObjectInvokeWithParamsNoReturnValue(ole.get(), name.get(), parameters.get()), ""s; }, kOLE},
      {"Value", [&] { return Shown(OLEObjectPropertyGetter(ole.get(), name.get())); }, kOLE},
      {"Value =", [&] { return OLEObjectPropertySetter(ole.get(), name.get(), nullptr), ""s; }, kOLE},
      {"Value(byvalue) =", [&] { return OLEObjectPropertySetterWithValue(ole.get(), name.get(), true, nullptr), ""s; },
       kOLE},
      {"Value(params) =",
       [&] { return OLEObjectPropertySetterWithParameters(ole.get(), name.get(), parameters.get(), nullptr), ""s; },
       kOLE},
      {"ValueArray", [&] { return Shown(OLEObjectPropertyArrayGetter(ole.get(), name.get())); }, kOLE},
      {"Lookup", [&] { return Shown(OLEObjectOperatorLookup(ole.get(), string("Visible_").get(), parameters.get())); },
       kOLE},
      {"Lookup =",
       [&] {
         return OLEObjectOperatorLookupSetterWithParameters(ole.get(), name.get(), parameters.get(), nullptr), ""s;
       },
       kOLE},
      {"TypeName", [&] { return Shown(OLEObjectTypeName(ole.get())); }, R"("")"},
      {"Add 1", [&] { return sum(OLEObjectOperatorAdd(ole.get(), one.get())); },
       Gives([&] { return sum(VariantAdd(nullptr, one.get())); })},
      {"COM variant", [] { return Shown(COMVARIANTToKXVariant(nullptr)); }, "nil"},

      {"New RegistryItem", [&] { return RegistryItemPathCtor(registry.get(), name.get(), true), ""s; }, kRegistry},
      {"RegistryItem copy", [&] { return RegistryItemCopyCtor(registry.get(), registry.get()), ""s; }, kRegistry},
      {"KeyCount", [&] { return Shown(RegistryItemKeyCountGetter(registry.get())); }, "-1"},
      {"FolderCount", [&] { return Shown(RegistryItemFolderCountGetter(registry.get())); }, "-1"},
      {"KeyType", [&] { return Shown(RegistryItemKeyTypeGetter(registry.get(), 0)); }, "-1"},
      {"Child", [&] { return Shown(RegistryItemChild(registry.get(), name.get())); }, "nil"},
      {"Value(name)", [&] { return Shown(RegistryItemValueGetter(registry.get(), name.get())); }, "nil"},
      {"Path", [&] { return Shown(RegistryItemPathGetter(registry.get())); }, R"("")"},

      {"Quicktime.Installed",
       [&] { return Shown(QTInstalledGetter(Adopt(systemGetQTInstallStatus(system.get())).get())); }, "False"},
      {"IsQuicktimeInstalled",
       [] {
         // This row gives the call somewhere to put the version and the next one passes null; both
         // must get the same answer.
         int32_t version = 0;
         return Shown(IsQuicktimeInstalled(0, &version));
       },
       "False"},
      {"IsQuicktimeInstalled without a place for the version", [] { return Shown(IsQuicktimeInstalled(0, nullptr)); },
       "False"},
      {"QuickTime loaded, 2.5, 3.0, exporters",
       [] {
         // Four answers are joined into one text, so a single wrong one changes the row.
         return Shown(IsQuicktimeLoaded()) + Shown(IsQT25Installed()) + Shown(IsQT30Installed()) +
                Shown(IsQuicktimeExportersAvailable());
       },
       "FalseFalseFalseFalse"},
      {"Gestalt",
       [&] {
         // Starting at 7 shows that the call itself writes the 0: were the result left alone, the
         // row would read "False 7".
         int32_t result = 7;
         std::string known = Shown(systemGestalt(system.get(), Text("sysv").get(), &result));
         return known + " " + Shown(result);
       },
       "False 0"},
      {"KeyScript", [&] { return Shown(systemGetKeyScript(system.get())); }, "0"},
      {"Pixel", [&] { return Shown(systemPixel(system.get(), 1, 1)); }, "0"},

      {"KeyName of a letter", [&] { return Shown(keyboardKeyName(keyboard.get(), 0)); }, R"("")"},
      {"KeyName beyond the keys", [&] { return Shown(keyboardKeyName(keyboard.get(), 200)); }, R"("")"},
      {"ConvertStringToWin32KeyCode", [] { return Shown(ConvertStringToWin32KeyCode(Text("Esc").get())); }, "0"},

      {"ScriptFunction", [] { return Shown(RuntimeScriptFunction(kScriptID)); }, R"("")"},
      {"CompleteParamScriptFunction",
       [] {
         // The script's parameters go in between starting and completing it, and completing it
         // gives the result, here an empty text.
         void* script = RuntimeStartParamScript(kScriptID);
         RuntimeAddIntegerScriptParam(script, 1);
         return Shown(RuntimeCompleteParamScriptFunction(script));
       },
       R"("")"},
      {"script file", [&] { return Shown(RunOSA().initOSA(MakeFSSpec(folder_.Item("file.scpt")))); },
       std::to_string(kScriptingUnavailable)},

      {"AppleEventTarget.Remote", [] { return Shown(aeTargetRemoteGetter(nullptr, 0)); }, "False"},
      {"AppleEventTarget.Name", [] { return Shown(aeTargetNameGetter(nullptr, 0)); }, R"("")"},
      {"AppleEventTarget.NewAppleEvent", [] { return Shown(aeTargetNewAppleEvent(nullptr)); }, "nil"},
      {"GetAppleEventTarget", [] { return Shown(getAppleEventTarget()); }, "nil"},
  };
  // Naming the call in the message tells which row failed, since they all share this line.
  for (auto& [call, body, gives] : cases) EXPECT_EQ(Gives(body), gives) << call;
  // With no value held, an OLEObject converts to itself.
  EXPECT_EQ(Adopt(OLEObjectOperatorConvert(ole.get())).get(), ole.get());
}

TEST(UnsupportedClasses, EventsOfAnOLEObjectReachItsHandler) {
  auto ole = NewInstance<OLEObjectData>(OLEObjectClass());
  // With no handler attached, raising the event gives nil and no exception.
  EXPECT_EQ(OLEObjectEventTriggered(ole.get(), "Quit", nullptr), nullptr);
  // The handler returns the event's name as its result, so getting "Quit" back shows both that the
  // argument arrived and that the result was passed on to the caller.
  host::AddHandler(ole.get(), "EventTriggered",
                   [](OLEObjectData*, stringStorage* name, RuntimeArray*) { return StringToVariant(name); });
  auto result = Adopt(OLEObjectEventTriggered(ole.get(), "Quit", nullptr));
  EXPECT_EQ(TakeText(VariantToString(result.get())), "Quit");
}

TEST(UnsupportedClasses, AParameterHoldsItsNewValueBeforeDroppingTheOld) {
  // Declared first so that it is destroyed last, after the locals below have given up their
  // references.
  ObjectLeakCheck leaks;
  auto parameter = NewInstance<OLEParameterData>(OLEParameterClass());
  // The temporary reference ends with this statement, which leaves the parameter as the value's
  // only holder.
  OLEParameterValueSetter(parameter.get(), Adopt(StringToVariant(Text("only").get())).get());
  // The parameter is the value's only holder, so dropping the old value first would free the new one.
  RuntimeObject* value = Adopt(OLEParameterValueGetter(parameter.get())).get();
  // The pointer is a bare one, as the getter's reference was already released on the line above.
  // Reading the text back afterwards shows that the value survived being assigned over itself.
  OLEParameterValueSetter(parameter.get(), value);
  EXPECT_EQ(TakeText(VariantToString(Adopt(OLEParameterValueGetter(parameter.get())).get())), "only");

  auto values = NewArray(kArrayObject);
  OLEParameterValueArraySetter(parameter.get(), values.get());
  // The same check for the array: once values is cleared, only the parameter keeps the array
  // alive, and held is a bare pointer to it.
  RuntimeArray* held = values.get();
  values = nullptr;
  OLEParameterValueArraySetter(parameter.get(), held);
  // Lets go of the parameter, and with it the array, before the leak check is destroyed.
  parameter = nullptr;
}

}  // namespace
}  // namespace duzevu
