#include "system/unsupported_classes.h"

#include "core/arrays/arrays.h"
#include "core/definitions/registry.h"
#include "duzevu/exceptions.h"
#include "duzevu/variants.h"
#include "support/testing.h"

namespace duzevu {
namespace {

struct Outcome {
  std::string exception;
  std::string message;
  int32_t number = 0;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
  *out << outcome.exception << " \"" << outcome.message << "\" " << outcome.number;
}

template <class Body>
Outcome OutcomeOf(Body body) {
  auto exception = host::Try(body);
  if (!exception) return {};
  return {UTF8Of(host::ClassNameOf(exception.get())), UTF8Of(exception->Message), exception->ErrorNumber};
}

TEST(UnsupportedClasses, ReportThemselvesInTheirFixedWays) {
  host::ClassOf(RegistryItemClass());
  auto ole = NewInstance<OLEObjectData>(OLEObjectClass());
  auto registry = NewInstance<RegistryItemData>(RegistryItemClass());
  string name = "Visible";
  auto parameters = NewArray(kArrayObject);
  const Outcome kOLE = {"OLEException", "OLE not supported on this platform.", 1}, kNone;
  const Outcome kRegistry = {"RegistryAccessErrorException", "", 0};

  struct {
    const char* call;
    std::function<void()> body;
    Outcome outcome;
  } cases[] = {
      {"OLEObject(id)", [&] { OLEObjectProgramIDConstructor(ole.get(), name.get()); }, kNone},
      {"Invoke", [&] { OLEObjectInvoke(ole.get(), name.get()); }, kOLE},
      {"Invoke, no result", [&] { OLEObjectInvokeNoReturnValue(ole.get(), name.get()); }, kOLE},
      {"Invoke(params)", [&] { OLEObjectInvokeWithParams(ole.get(), name.get(), parameters.get()); }, kOLE},
      {"Value", [&] { OLEObjectPropertyGetter(ole.get(), name.get()); }, kOLE},
      {"Value =", [&] { OLEObjectPropertySetter(ole.get(), name.get(), nullptr); }, kOLE},
      {"Value(byvalue) =", [&] { OLEObjectPropertySetterWithValue(ole.get(), name.get(), true, nullptr); }, kOLE},
      {"ValueArray", [&] { OLEObjectPropertyArrayGetter(ole.get(), name.get()); }, kOLE},
      {"Lookup", [&] { OLEObjectOperatorLookup(ole.get(), string("Visible_").get(), parameters.get()); }, kOLE},
      {"Add 1", [&] { Adopt(OLEObjectOperatorAdd(ole.get(), Adopt(Int32ToVariant(1)).get())); },
       OutcomeOf([] { Adopt(VariantAdd(nullptr, Adopt(Int32ToVariant(1)).get())); })},
      {"New RegistryItem", [&] { RegistryItemPathCtor(registry.get(), name.get(), true); }, kRegistry},
      {"RegistryItem copy", [&] { RegistryItemCopyCtor(registry.get(), registry.get()); }, kRegistry},
  };
  for (auto& [call, body, outcome] : cases) EXPECT_EQ(OutcomeOf(body), outcome) << call;

  EXPECT_EQ(TakeText(OLEObjectTypeName(ole.get())), "");
  EXPECT_EQ(Adopt(OLEObjectOperatorConvert(ole.get())).get(), ole.get());
  EXPECT_EQ(RegistryItemKeyCountGetter(registry.get()), -1);
  EXPECT_EQ(RegistryItemFolderCountGetter(registry.get()), -1);
  EXPECT_EQ(RegistryItemKeyTypeGetter(registry.get(), 0), -1);
  EXPECT_EQ(RegistryItemChild(registry.get(), name.get()), nullptr);
  int32_t version = 42;
  EXPECT_FALSE(IsQuicktimeInstalled(0, &version));
  EXPECT_FALSE(IsQuicktimeLoaded() || IsQT25Installed() || IsQT30Installed() || IsQuicktimeExportersAvailable());
}

TEST(UnsupportedClasses, EventsOfAnOLEObjectReachItsHandler) {
  auto ole = NewInstance<OLEObjectData>(OLEObjectClass());
  EXPECT_EQ(OLEObjectEventTriggered(ole.get(), "Quit", nullptr), nullptr);
  host::AddHandler(ole.get(), "EventTriggered",
                   [](OLEObjectData*, stringStorage* name, RuntimeArray*) { return StringToVariant(name); });
  auto result = Adopt(OLEObjectEventTriggered(ole.get(), "Quit", nullptr));
  EXPECT_EQ(TakeText(VariantToString(result.get())), "Quit");
}

TEST(UnsupportedClasses, AParameterHoldsItsNewValueBeforeDroppingTheOld) {
  ObjectLeakCheck leaks;
  auto parameter = NewInstance<OLEParameterData>(OLEParameterClass());
  OLEParameterValueSetter(parameter.get(), Adopt(StringToVariant(Text("only").get())).get());
  // The parameter is the value's only holder, so dropping the old value first would free the new one.
  RuntimeObject* value = Adopt(OLEParameterValueGetter(parameter.get())).get();
  OLEParameterValueSetter(parameter.get(), value);
  EXPECT_EQ(TakeText(VariantToString(Adopt(OLEParameterValueGetter(parameter.get())).get())), "only");

  auto values = NewArray(kArrayObject);
  OLEParameterValueArraySetter(parameter.get(), values.get());
  RuntimeArray* held = values.get();
  values = nullptr;
  OLEParameterValueArraySetter(parameter.get(), held);
  parameter = nullptr;
}

}  // namespace
}  // namespace duzevu
