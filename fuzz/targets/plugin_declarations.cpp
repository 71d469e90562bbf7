// Declarations that a plug-in's entry registers: a global method, and a class whose super, size, property types,
// methods and events come from the input. The class is then finished, made and looked up by declaration.

#include <deque>
#include <vector>

#include "base/code.h"
#include "duzevu/plugins.h"
#include "fuzz_support.h"
#include "plugins/class_building.h"
#include "plugins/registration.h"

namespace duzevu::fuzz {
namespace {

void Nothing() {}

// What a plug-in keeps for as long as it is loaded, which is to the end of the process.
struct Records {
  std::deque<std::string> texts;
  std::vector<KRVXproperty> properties;
  std::vector<KRVXmethodDefinition> methods, sharedMethods;
  std::vector<KRVXevent> events;
  KRVXmethodDefinition global = {};
  KRVXclassDefinition record = {};

  const char* Keep(std::string_view text) { return texts.emplace_back(text).c_str(); }
};

// An object larger than this takes as long to clear as its size says, which slows the fuzzer and finds nothing; so a
// class of larger objects is registered and finished but not made. Every size reaches the library as it is.
constexpr uint32_t kMostObjectMade = 1 << 20;

intptr_t DataSize(Input& input) {
  uint64_t high = static_cast<uint32_t>(input.Int32());
  return static_cast<intptr_t>(high << 32 | static_cast<uint32_t>(input.Int32()));
}

void Exercise(Input& input) {
  static std::deque<Records> kept;
  Records& records = kept.emplace_back();
  RuntimeCode code = AsCode(Nothing);
  uint8_t counts = input.Byte();
  intptr_t dataSize = DataSize(input);
  const char* name = records.Keep(input.Text());
  const char* super = records.Keep(input.Text());
  records.global = {code, nullptr, records.Keep(input.Text())};
  for (int i = 0; i < counts % 4; ++i) {
    records.properties.push_back({nullptr, records.Keep(input.Text()), records.Keep(input.Text()), 0, code});
  }
  for (int i = 0; i < counts / 4 % 4; ++i) records.methods.push_back({code, nullptr, records.Keep(input.Text())});
  for (int i = 0; i < counts / 16 % 4; ++i) records.events.push_back({records.Keep(input.Text())});
  for (int i = 0; i < counts / 64; ++i) records.sharedMethods.push_back({code, nullptr, records.Keep(input.Text())});
  const char* lookUp = records.Keep(input.Rest());

  records.record = {kPluginVersionSharedRows,
                    name,
                    super,
                    dataSize,
                    0,
                    nullptr,
                    nullptr,
                    records.properties.data(),
                    static_cast<int32_t>(records.properties.size()),
                    records.methods.data(),
                    static_cast<int32_t>(records.methods.size()),
                    records.events.data(),
                    static_cast<int32_t>(records.events.size())};
  records.record.sharedMethods = records.sharedMethods.data();
  records.record.sharedMethodCount = static_cast<int32_t>(records.sharedMethods.size());
  {
    PluginLoadingScope scope(LoadedPlugin{.version = kPluginVersionSharedRows});
    PluginRegisterMethod(&records.global);
    PluginRegisterClass(&records.record);
  }
  FinishLoadedClasses();
  LoadedClass* loaded = FindLoadedClass(string(name, kEncodingUTF8));
  // A finished class holds exactly the data that its record asks for: a size that no object can have leaves it out.
  bool isThis = loaded && loaded->record == &records.record && records.record.dataOffset != 0;
  if (isThis && loaded->definition.objectSize != records.record.dataOffset + dataSize) __builtin_trap();
  if (!loaded || loaded->definition.objectSize <= kMostObjectMade) Adopt(PluginNewInstance(name));
  RuntimeLookupPluginEntrypoint(string(lookUp, kEncodingUTF8).get());
  RuntimeLookupPluginEntrypoint(string(records.global.declaration, kEncodingUTF8).get());
}

// A byte of counts (properties, methods, events and shared methods, two bits each), the data size in eight bytes, the
// name, the super, the global method, then each row's texts.
void MakeSeeds(Seeds& seeds) {
  auto nul = std::string_view("\0", 1);
  seeds.Add({std::string_view("\x55\0\0\0\0\0\0\0\x10", 9), "Shape", nul, "", nul,
             "Function Area(scale As Double = 1.5, ParamArray names() As String) As Double", nul, "Width", nul,
             "Integer", nul, "Sub Resize(ByRef w As Int64, h As Single)", nul, "Changed(reason As String) As Boolean",
             nul, "Area(scale As Double = 1.5, ParamArray names() As String) As Double"});
  seeds.Add({std::string_view("\xe6\0\0\0\0\0\0\0\x08", 9),
             "Tick",
             nul,
             "Timer",
             nul,
             "Sub Go()",
             nul,
             "Label",
             nul,
             "String",
             nul,
             "Color",
             nul,
             "Picture",
             nul,
             "Function Item(i As Integer) As Variant",
             nul,
             "Sub Assign(Assigns v As Color)",
             nul,
             "Fired",
             nul,
             "Shared Function Make() As Tick",
             nul,
             "Shared Sub Reset",
             nul,
             "Shared Function Count As UInt8",
             nul,
             "Tick.Item"});
}

}  // namespace

const Target kTarget = {Exercise, MakeSeeds};

}  // namespace duzevu::fuzz
