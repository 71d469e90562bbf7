// The box classes and their exported methods, spun from the lists in duzevu/variant_boxes.h.

#include "values/variants/boxes.h"

#include <cstring>
#include <string>

#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "core/objects/objects.h"
#include "text/characters.h"
#include "text/number_parsing.h"
#include "text/radix.h"
#include "values/variants/conversions.h"
#include "values/variants/number_boxes.h"
#include "values/variants/variant.h"

namespace duzevu {
namespace {

// The row type of each target.
namespace target {
constexpr auto& Int32 = integerType;
constexpr auto& UInt32 = uint32Type;
constexpr auto& Int64 = int64Type;
constexpr auto& UInt64 = uint64Type;
constexpr auto& Single = singleType;
constexpr auto& Double = doubleType;
constexpr auto& Boolean = booleanType;
constexpr auto& Color = colourType;
constexpr auto& String = stringType;
constexpr auto& Currency = currencyType;
constexpr auto& Ptr = externalPtrType;
constexpr auto& CString = externalCStringType;
constexpr auto& WString = externalWStringType;
constexpr auto& PString = externalPStringType;
constexpr auto& CFStringRef = externalCFStringType;
constexpr auto& WindowPtr = externalWindowPtrType;
constexpr auto& OSType = externalOSTypeType;
}  // namespace target

// All boxes share one type of table, which keeps their 200 rows down to one piece of code for each target.
using BoxTable = ClassTable<RuntimeObject>;

void AddReleasingRows(BoxTable& table, VariantType type) {
  if (type == kTypeString) {
    table.Sub("Destructor", LINK(StringObjectDestructor));
    table.Finalizer(LINK(StringObjectFinalizer));
  } else if (type == kTypeStructure) {
    table.Sub("Destructor", LINK(StructureObjectDestructor));
    table.Finalizer(LINK(StructureObjectFinalizer));
  }
}

// A box of the library's own class runs no constructor, so it is made without looking for one; a class that the
// program gave more goes the whole way.
template <class Instance, class Value>
Instance* NewBox(ObjectDefinition* definition, Value value) {
  if (RuntimeClass* boxClass = definition->runtimeClass; IsBareClass(boxClass, sizeof(Instance))) [[likely]]
    return NewBareBox<Instance>(boxClass, value);
  auto* box = static_cast<Instance*>(CreateInstance(definition));
  if (box) box->value = value;
  return box;
}

// NewBox, for the definition that `define` gives the first time.
template <class Instance, ObjectDefinition* (*define)(), class Value>
Instance* NewBoxOf(Value value) {
  static ObjectDefinition* const definition = define();
  return NewBox<Instance>(definition, value);
}
template <class Instance, ObjectDefinition* (*define)(), class Value>
[[gnu::noinline]] Instance* NewBoxOutOfLine(Value value) {
  return NewBoxOf<Instance, define>(value);
}

}  // namespace

string FullPrecisionText(double value) {
  string text = DoubleToString(value, FormatStyle::kScientific, 17);
  std::string_view bytes = text.Bytes();
  size_t exponent = bytes.rfind('e');
  if (exponent == bytes.npos) return text;
  std::string result(bytes.substr(0, bytes.find_last_not_of('0', exponent - 1) + 1));
  if (result.ends_with('.')) result += '0';
  if (!bytes.ends_with("e+0")) result += bytes.substr(exponent);
  return {result, kEncodingASCII};
}

string PaddedHex(uint64_t value, int32_t digits) {
  string hex = HexToString(value);
  return string(std::string(std::max(digits - hex.Length(), 0), '0'), kEncodingASCII) + hex;
}

int32_t ColorOfText(const string& text) {
  string utf8 = text.GetUTF8String();
  bool isColorLiteral = EqualIgnoringASCIICase(utf8.Bytes().substr(0, 2), "&c");
  return Trunc32(StringVal((isColorLiteral ? "&h" + mid(utf8, 2) : text).get()));
}

int64_t CurrencyOfText(const string& text) {
  string readable = ReadableAsASCII(text);
  std::optional<int64_t> exact = ExactCurrency(readable.Bytes());
  return exact ? *exact : RuntimeCvtReal64ToCurrency(StringValHelper(readable));
}

#define ADD_CONVERSION_ROW(Kind, Target, Type) \
  table.Function("Operator_Convert", target::Target, LINK(Kind##ObjectTo##Target));
#define DEFINE_BOX_CLASS(Kind, type, TARGETS)                                                     \
  ObjectDefinition* Variant##Kind##Class() {                                                      \
    return Define<BoxTable>({"_Variant" #Kind, nullptr, sizeof(Kind##Box)}, [](BoxTable& table) { \
      TARGETS(ADD_CONVERSION_ROW, Kind)                                                           \
      table.Function("Operator_Hash", integerType, LINK(Kind##ObjectHash));                       \
      AddReleasingRows(table, type);                                                              \
    });                                                                                           \
  }
DUZEVU_BOXES(DEFINE_BOX_CLASS)

namespace {
constinit RuntimeClass* const kNoClass = nullptr;
}  // namespace

constinit NumberBoxClasses gNumberBoxClasses = {&kNoClass, &kNoClass, &kNoClass};
constinit RuntimeClass* const* gStringBoxClass = &kNoClass;

void RegisterVariantClasses() {
  // Only where each definition keeps its run-time class is needed, so their members wait.
  gNumberBoxClasses = {&NamedDefinition(VariantInt32Class)->runtimeClass,
                       &NamedDefinition(VariantInt64Class)->runtimeClass,
                       &NamedDefinition(VariantDoubleClass)->runtimeClass};
  gStringBoxClass = &NamedDefinition(VariantStringClass)->runtimeClass;
  // A String box's destructor and finalizer give back its text and wide copy, which runs no program code.
  SetQuietDestructor({gStringBoxClass, StringObjectDestructor, StringObjectFinalizer,
                      static_cast<string RuntimeObject::*>(&StringBox::value),
                      static_cast<const wchar_t * RuntimeObject::*>(&StringBox::wide)});
#define REGISTER_BOX_CLASS(Kind, type, TARGETS) addIntrinsicClass(Variant##Kind##Class);
  DUZEVU_BOXES(REGISTER_BOX_CLASS)
}

}  // namespace duzevu

using namespace duzevu;

#define DEFINE_CONVERSION(Kind, Target, Type) \
  Type Kind##ObjectTo##Target(RuntimeObject* box) { return Exported(static_cast<Kind##Box*>(box)->To##Target()); }
#define DEFINE_BOX_METHODS(Kind, type, TARGETS) \
  TARGETS(DEFINE_CONVERSION, Kind)              \
  int32_t Kind##ObjectHash(RuntimeObject* box) { return static_cast<Kind##Box*>(box)->Hash(); }
DUZEVU_BOXES(DEFINE_BOX_METHODS)

namespace {

// A String box, made as a number box is where that takes no call, or null. Its reference to the text takes no call
// either while no tracer listens.
[[gnu::always_inline]] inline RuntimeObject* NewStringBoxWithoutCalls(stringStorage* value) {
  RuntimeObject* object = NewBareInstanceWithoutCalls(*gStringBoxClass, sizeof(StringBox));
  if (!object) [[unlikely]]
    return nullptr;
  return FillBox<StringBox>(object, SharedInline(value));
}

// A number or String box is made inline when that takes no call, and otherwise out of line, so that the inline way
// keeps no frame.
template <class Instance, ObjectDefinition* (*define)(), class Value>
[[gnu::always_inline]] inline RuntimeObject* Boxed(Value value) {
  if constexpr (kIsNumberBox<Instance>) {
    if (RuntimeObject* box = NewNumberBoxWithoutCalls<Instance>(value)) return box;
  } else if constexpr (std::is_same_v<Instance, StringBox>) {
    if (RuntimeObject* box = NewStringBoxWithoutCalls(value)) return box;
  } else {
    return NewBoxOf<Instance, define>(value);
  }
  return NewBoxOutOfLine<Instance, define>(value);
}

}  // namespace

#define DEFINE_BOXING(Kind, Type) \
  RuntimeObject* Kind##ToVariant(Type value) { return Boxed<Kind##Box, Variant##Kind##Class>(value); }
DUZEVU_VARIANT_VALUES(DEFINE_BOXING)

RuntimeObject* StructureToVariant(stringStorage* name, stringStorage* bytes) {
  auto* box = NewBox<StructureBox>(VariantStructureClass(), bytes);
  if (box) box->name = name;
  return box;
}

RuntimeObject* PluginStructureToVariant(const void* structure, int32_t length) {
  return StructureToVariant(nullptr, string::Adopt(RuntimeGetStructureContents(structure, length)).get());
}

RuntimeObject* ObjectToVariant(RuntimeObject* object) { return Retained(object); }

RuntimeObject* DateToVariant(DateObject* date) { return Retained(AsObject(date)); }

stringStorage* StructureObjectName(RuntimeObject* box) { return Exported(static_cast<StructureBox*>(box)->name); }

void StringObjectDestructor(RuntimeObject* box) { static_cast<StringBox*>(box)->Release(); }

void StringObjectFinalizer(RuntimeObject* box) { StringObjectDestructor(box); }

void StructureObjectDestructor(RuntimeObject* box) { static_cast<StructureBox*>(box)->Release(); }

void StructureObjectFinalizer(RuntimeObject* box) { StructureObjectDestructor(box); }
