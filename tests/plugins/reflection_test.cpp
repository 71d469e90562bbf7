/*
 * Builds small classes at run time and checks what the ZADA functions say about them: the
 * declaration text of their members, the code that a declaration leads to, and the values read or
 * written by property name. The accessors of most property tests keep their value in one global
 * for each C++ type, so a test fills that global and reads through the library, or writes through
 * the library and looks at the global. Numbers given to methods and properties tell which of them
 * a lookup found. Refusals show as a false result or a null pointer, and exceptions are caught
 * with Raised.
 */
#include "duzevu/reflection.h"

#include <cmath>

#include "core/objects/classes.h"
#include "duzevu/accessors.h"
#include "duzevu/variants.h"
#include "support/memory.h"
#include "support/testing.h"
#include "text/cf_string.h"

namespace duzevu {
namespace {

using host::ClassBuilder;

// Each number makes a separate function with its own address, so calling what a lookup found tells
// which method it was. The object is ignored, so a null one will do.
template <int number>
int32_t Returns(RuntimeObject*) {
  return number;
}

Ref<> New(const ClassBuilder& builder) { return Adopt(RuntimeNewObject(builder.Build())); }

// Replaces the member's attributes with a single one. The member keeps a bare pointer to it, so
// the attribute has to be static to outlive this call, and the hidden members share it.
void Hide(RuntimeMember& member) {
  static RuntimeAttribute hidden = {Text("hidden").ExtractStringStorage()};
  member.attributeCount = 1;
  member.attributes = &hidden;
}

// ---- Introspection and methods ----

TEST(Introspection, DeclaresMethodsAndProperties) {
  // A signature is the name, the result type and the parameters, parted by percent signs. In
  // "Item%i4%i4&s" the result is i4, then come an i4 and a ByRef s. An empty result makes a Sub. A
  // digit after "a" or "A" counts dimensions, so A3 prints two commas and a1 none. A name in angle
  // brackets is printed in place of the code before it, even where the bracket is not closed, and
  // the codes z and u9 print no type at all.
  const struct {
    const char* signature;
    uint32_t flags;
    const char* declaration;
  } methods[] = {
      {"Item%i4%i4&s", kMethodAssigns, "Function Item(param0 As Int32, Assigns ByRef param1 As String) As Int32"},
      {"Log%%i4s", kMethodParamArray, "Sub Log(param0 As Int32, ParamArray param1 As String)"},
      {"Put%%vb", kMethodParamArray | kMethodAssigns,
       "Sub Put(ParamArray param0 As Variant, Assigns param1 As Boolean)"},
      {"Grid%a1f8%A3o<Rect>i4<Side>", kMethodShared,
       "Shared Function Grid(param0(,,) As Rect, param1 As Side) As Double()"},
      {"Odd%t<Open%z?<WString>u9", 0, "Function Odd(param0 As , param1 As WString, param2 As ) As Open"},
  };
  ClassBuilder builder("Subject");
  for (auto method : methods) builder.Method(method.signature, Returns<0>, method.flags);
  // The abstract method comes after the five of the table, so it has index 5, and its code is
  // null.
  builder.Method("Abstract%%", nullptr).Property("Grid", "a2f8", intGetter, nullptr, 7);
  RuntimeClass* subject = builder.Build();

  stringStorage* text = nullptr;
  for (int32_t index = 0; index < std::ssize(methods); ++index) {
    ASSERT_TRUE(ZADAGetClassMethod(subject, index, nullptr, &text));
    EXPECT_EQ(BytesOf(text), methods[index].declaration);
  }
  RuntimeCode getter;
  intptr_t parameter;
  EXPECT_TRUE(ZADAGetClassProperty(subject, 0, &getter, nullptr, &parameter, &text));
  EXPECT_TRUE(getter == AsCode(intGetter) && parameter == 7);

  // For the subject, index 5 is the method without code, which is refused although it exists, and
  // -1 and 6 lie outside the table. With a single property, none of the three is a valid property
  // index. A null class is refused for the same indexes.
  for (int32_t index : {-1, 5, 6}) {
    for (RuntimeClass* objectClass : {subject, static_cast<RuntimeClass*>(nullptr)}) {
      EXPECT_FALSE(ZADAGetClassMethod(objectClass, index, nullptr, &text));
      EXPECT_FALSE(ZADAGetClassProperty(objectClass, index, nullptr, nullptr, nullptr, &text));
    }
  }
  // The text is still the one from the last call that succeeded, so the twelve refused calls have
  // not touched the out-parameter.
  EXPECT_EQ(TakeText(text), "Grid(,) As Double");
}

// A round trip: the text printed for a method is parsed again and must lead to the very same code
// pointer, so the printer and the parser have to agree on type names, ByRef and array brackets.
TEST(Introspection, DeclarationsLeadBackToTheirMethods) {
  for (auto name : {"MemoryBlock", "Random", "Dictionary"}) {
    auto object = Adopt(PluginNewInstance(name));
    int found = 0;
    for (int32_t index = 0; index < ZADACountClassMethods(object->classPtr); ++index) {
      RuntimeCode code;
      stringStorage* text = nullptr;
      ASSERT_TRUE(ZADAGetClassMethod(object->classPtr, index, &code, &text));
      std::string declaration = TakeText(text);
      // The grammar has no words for these.
      if (testing::Value(declaration, testing::ContainsRegex("ParamArray|WString|CFStringRef"))) continue;
      EXPECT_EQ(ZADALoadObjectMethod(object.get(), declaration.c_str()), code) << name << ": " << declaration;
      ++found;
    }
    // Without this count the test would pass even if the class had no methods or the filter above
    // had skipped them all.
    EXPECT_GT(found, 0) << name;
  }
}

// The lookup takes the object's own class before its base and compares the parameters and result
// as well as the name. The two Area methods differ in their parameter count, the two Lock methods
// in parameters and result type.
TEST(MethodLookup, MatchesBySignature) {
  RuntimeClass* base = ClassBuilder("Base").Method("Draw%%", Returns<1>).Build();
  auto object = New(ClassBuilder("Derived", base)
                        .Method("Draw%%", Returns<2>)
                        .Method("Secret%%", Returns<3>)
                        .Method("Area%f8%", Returns<4>)
                        .Method("Area%f8%f8", Returns<5>)
                        .Method("Lock%o<CriticalSection>%&i4a1s", Returns<6>)
                        .Method("Lock%o<Mutex>%", Returns<7>)
                        .Method("Make%%", Returns<8>, kMethodShared));
  // Rows follow the order of the Method calls, so row 1 is "Secret". A method added before it
  // would shift the row that is hidden here.
  Hide(object->classPtr->methods.rows[1]);
  // The number is that of the expected method, and 0 means that none is found. "Area" alone gives
  // 0 because it asks for no result while both methods return a Double. In the fifth row neither
  // the word Assigns nor the default value stops the match with method 5. A result declared as
  // Mutex serves a request for a CriticalSection, which gives 7, but not the other way round.
  // Hidden and shared methods are not found through an object.
  const std::pair<const char*, int32_t> cases[] = {
      {"draw", 2},
      {"Super.Draw", 1},
      {"Secret", 0},
      {"Area As Double", 4},
      {"Function Area(Assigns s As Double = 1) As Double", 5},
      {"Area As Single", 0},
      {"Area", 0},
      {"Lock(ByRef n As Integer, t() As String) As CriticalSection", 6},
      {"Lock(n As Integer, t() As String) As CriticalSection", 0},
      {"Lock(ByRef n As Integer, t() As Integer) As CriticalSection", 0},
      {"Lock(ByRef n As Integer, t() As String) As Mutex", 0},
      {"Lock As CriticalSection", 7},
      {"Make", 0},
  };
  for (auto [declaration, number] : cases) {
    auto* method = CodeAs<int32_t(RuntimeObject*)>(ZADALoadObjectMethod(object.get(), declaration));
    EXPECT_EQ(method ? method(nullptr) : 0, number) << declaration;
  }
  EXPECT_EQ(ZADALoadObjectMethod(nullptr, "Draw"), nullptr);
  // "Super." starts the search above the object's own class, and no class above Base has a Draw.
  EXPECT_EQ(ZADALoadObjectMethod(Adopt(RuntimeNewObject(base)).get(), "Super.Draw"), nullptr);

  auto* root = CodeAs<double(double)>(ZADALoadGlobalMethod(nullptr, "sqrt(x As Double) As Double"));
  // The name was asked for in lower case, so global methods too are found whatever the case, but a
  // String parameter in place of the Double finds nothing.
  EXPECT_EQ(root(81), 9);
  EXPECT_EQ(ZADALoadGlobalMethod(nullptr, "Sqrt(x As String) As Double"), nullptr);
}

// A plug-in that makes up a new declaration for each call must not make the library keep them all.
TEST(MethodLookup, DeclarationsAskedForDoNotPileUp) {
  // The names asked for, such as "Draw2000", are all different and none exists, so every question
  // is a miss with a new text.
  auto object = New(ClassBuilder("Plain").Method("Draw%i4%i4", Returns<1>));
  auto ask = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      std::string declaration = "Function Draw" + std::to_string(i) + "(x As Integer) As Integer";
      EXPECT_EQ(ZADALoadObjectMethod(object.get(), declaration.c_str()), nullptr);
    }
  };
  // The first 2,000 questions let tables and caches grow to their working size before the heap is
  // measured.
  ask(0, 2'000);
  auto before = static_cast<int64_t>(HeapInUse());
  ask(2'000, 22'000);
  // 1 MiB over 20,000 questions is about 52 bytes for each. A declaration such as the last one has
  // 43 characters, so keeping them all, with the bookkeeping of a table, would go over the limit.
  EXPECT_LT(static_cast<int64_t>(HeapInUse()) - before, 1 << 20);
  EXPECT_NE(ZADALoadObjectMethod(object.get(), "Function Draw(x As Integer) As Integer"), nullptr);
}

// ---- Properties ----

// What the accessors of every test property hold.
template <class T>
T gStored;

template <class T>
T Load(RuntimeObject*, intptr_t) {
  return gStored<T>;
}

// Ignores the object and the argument, so a test can read the written value from the global even
// after the object is gone.
template <class T>
void Store(RuntimeObject*, intptr_t, T value) {
  gStored<T> = value;
}

// An object with the one property "P".
template <class T>
Ref<> Holding(const char* typeCode, T value = {}) {
  // The global belongs to the type and not to the object: making a second holder of the same T
  // also changes what the first one reads. The default value clears what an earlier test left
  // there.
  gStored<T> = value;
  return New(ClassBuilder("Holder").Property("P", typeCode, Load<T>, Store<T>));
}

// Turns the success byte and the out-parameter into an optional. T comes from the reader, and the
// value is looked at only after success. The default name is "p" while the property is "P", so
// most calls also rely on names matching in any case.
template <class T>
std::optional<T> Got(uint8_t (*reader)(RuntimeObject*, const char*, T*), const Ref<>& object, const char* name = "p") {
  T value;
  return reader(object.get(), name, &value) ? std::optional(value) : std::nullopt;
}

// Gives back what the accessor received, so the result shows the conversion from the writer's type
// to the declared one. The type_identity_t keeps the value out of deduction: T comes from the
// writer alone, and an int literal can go to a writer of another type.
template <class Declared, class T>
std::optional<Declared> Put(uint8_t (*writer)(RuntimeObject*, const char*, T), std::type_identity_t<T> value,
                            const char* typeCode) {
  return writer(Holding<Declared>(typeCode).get(), "p", value) ? std::optional(gStored<Declared>) : std::nullopt;
}

TEST(PropertyAccess, TheTypeCodeDecidesWhoReachesAProperty) {
  // The expected text lists readers by name and writers with a "=" before it, in the order of the
  // attempts below, so adding or moving an attempt changes these texts. Boolean is reached only as
  // a byte, and an OSType can be written as an Int but not read as one. Arrays, structures and
  // unknown codes are reached by nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"i1", "Int Byte =Int =Byte"},
      {"u8", "Int Byte =Int =Byte"},
      {"c", "Int Byte =Int =Byte"},
      {"i4<Alignment>", "Int Byte =Int =Byte"},
      {"b", "Byte =Byte"},
      {"?<OSType>", "OSType =Int"},
      {"s", "String =String"},
      {"p", "Ptr =Ptr"},
      {"?<WString>", "WString =WString"},
      {"o<String>", "Object =Object"},
      {"v", "Object =Object"},
      {"a1i4", ""},
      {"a1o<Date>", ""},
      {"t<Point>", ""},
      {"z", ""},
      {"x", ""},
  };
  for (auto [typeCode, expected] : cases) {
    // A zero intptr_t serves for every code in the table, as the number zero or as a null pointer.
    auto object = Holding<intptr_t>(typeCode);
    std::string reached;
    auto attempt = [&](std::string name, auto reader) {
      if (Got(reader, object)) reached += ' ' + name;
    };
    auto attemptWrite = [&](std::string name, auto writer) {
      if (writer(object.get(), "P", {})) reached += " =" + name;
    };
    attempt("Int", ZADAGetPropValueInt);
    attempt("Byte", ZADAGetPropValueUInt8);
    attempt("OSType", ZADAGetPropValueOSType);
    attempt("String", ZADAGetPropValueString);
    attempt("Ptr", ZADAGetPropValuePtr);
    // CString stands in no expected text, so its reader and its writer must refuse every code of
    // the table.
    attempt("CString", ZADAGetPropValueCString);
    attempt("WString", ZADAGetPropValueWString);
    attempt("Object", ZADAGetPropValueObject);
    attemptWrite("Int", ZADASetPropValueInt);
    attemptWrite("Byte", ZADASetPropValueUInt8);
    attemptWrite("String", ZADASetPropValueString);
    attemptWrite("Ptr", ZADASetPropValuePtr);
    attemptWrite("CString", ZADASetPropValueCString);
    attemptWrite("WString", ZADASetPropValueWString);
    attemptWrite("Object", ZADASetPropValueObject);
    // Every entry was added with a space in front, and this drops the first one. On an empty text
    // it removes nothing.
    EXPECT_EQ(reached.erase(0, 1), expected) << typeCode;
  }
}

TEST(PropertyAccess, NumbersConvertBothWays) {
  EXPECT_EQ(Got(ZADAGetPropValueInt, Holding("f8", -2.9)), -2);
  // A NaN has no integer value, so the test pins down the result: the lowest Int32.
  EXPECT_EQ(Got(ZADAGetPropValueInt, Holding("f8", std::nan(""))), INT32_MIN);
  // Narrowing keeps the low bits: 2^32 + 5 leaves 5. In the same way 65535 becomes -1 as an Int16
  // in the next line.
  EXPECT_EQ(Got(ZADAGetPropValueInt, Holding("i8", (int64_t{1} << 32) + 5)), 5);
  EXPECT_EQ(Got(ZADAGetPropValueInt16, Holding("u2", uint16_t{65535})), -1);
  EXPECT_EQ(Got(ZADAGetPropValueInt64, Holding("u4", UINT32_MAX)), UINT32_MAX);
  // The sign is extended before the value becomes unsigned, so -1 gives 64 set bits, while the
  // UInt32 above is widened with zeros.
  EXPECT_EQ(Got(ZADAGetPropValueUInt64, Holding("i2", int16_t{-1})), UINT64_MAX);
  EXPECT_EQ(Got(ZADAGetPropValueUInt32, Holding("f4", 4e9f)), 4'000'000'000u);
  EXPECT_EQ(Got(ZADAGetPropValueSingle, Holding("u8", UINT64_MAX)), 0x1p64f);
  // Code "e" is read as its raw integer: a stored 15000 comes back as 15000, with no scaling.
  // Writing 5 further down stores 5.
  EXPECT_EQ(Got(ZADAGetPropValueDouble, Holding("e", int64_t{1'5000})), 15000);
  // The fraction goes first and then the high bits: 300.7 becomes 300, and 300 - 256 is 44.
  EXPECT_EQ(Put<int8_t>(ZADASetPropValueDouble, 300.7, "i1"), 44);
  // 1e19 is above the largest Int64, about 9.22e18, so a conversion by way of a signed integer
  // would not give this value.
  EXPECT_EQ(Put<uint64_t>(ZADASetPropValueDouble, 1e19, "u8"), 10'000'000'000'000'000'000u);
  EXPECT_EQ(Put<float>(ZADASetPropValueInt8, -3, "f4"), -3);
  EXPECT_EQ(Put<double>(ZADASetPropValueSingle, 0.5f, "f8"), 0.5);
  EXPECT_EQ(Put<int64_t>(ZADASetPropValueInt, 5, "e"), 5);
  EXPECT_EQ(Put<uint8_t>(ZADASetPropValueUInt8, 7, "b"), 7);
}

TEST(PropertyAccess, MethodsStandInForMissingAccessors) {
  auto object = New(ClassBuilder("Subject")
                        .Property("Secret", "i4", Load<int32_t>, nullptr)
                        .Property("Width", "i4", Load<int32_t>, nullptr)
                        .Property("Height", "i4", nullptr, Store<int32_t>)
                        .Property("Name", "s", Load<stringStorage*>, nullptr)
                        .Method("Secret%i4%", Returns<1>)
                        .Method("Height%i4%", Returns<2>)
                        .Method("Name%i4%", Returns<3>)
                        .Method("Ready%b%", Returns<1>)
                        .Method(
                            "Failing%i4%", +[](RuntimeObject*) { return RaiseOutOfBoundsException(), 0; })
                        .Method(
                            "=Width%%f8", +[](RuntimeObject*, double it) { gStored<double> = it; }, kMethodAssigns));
  // Row 0 is the property "Secret". Once it is hidden, the search goes on to the method of that
  // name, which returns 1.
  Hide(object->classPtr->properties.rows[0]);
  EXPECT_EQ(Got(ZADAGetPropValueInt, object, "Secret"), 1);
  EXPECT_EQ(Got(ZADAGetPropValueInt, object, "Height"), 2);
  EXPECT_EQ(Got(ZADAGetPropValueInt, object, "Name"), std::nullopt) << "a property of another type ends the search";
  EXPECT_EQ(Got(ZADAGetPropValueUInt8, object, "Ready"), 1);
  // "Width" has no setter, so the method "=Width" that takes an assigned Double stands in for it.
  EXPECT_TRUE(ZADASetPropValueDouble(object.get(), "Width", 2.5) && gStored<double> == 2.5);
  // A method must match the type exactly. The only "=Width" takes a Double, so an Int finds
  // nothing, although a property would have converted it.
  EXPECT_FALSE(ZADASetPropValueInt(object.get(), "Width", 2));
  EXPECT_EQ(Raised([&] { EXPECT_FALSE(Got(ZADAGetPropValueInt, object, "Failing")); }), "OutOfBoundsException");
  EXPECT_FALSE(Got(ZADAGetPropValueInt, object, nullptr));
  EXPECT_FALSE(ZADAGetPropValueInt(object.get(), "Width", nullptr));
}

// Accessors that raise and still hand back a value, as a plug-in's may: a number, or a text or object with its
// reference.
string gKept;
CFStringRef gKeptUnits;
template <class T>
T RaiseAndGive(RuntimeObject*) {
  RaiseOutOfBoundsException();
  if constexpr (std::is_same_v<T, stringStorage*>)
    return gKept.ExtractStringStorage();
  else if constexpr (std::is_same_v<T, CFStringRef>)
    return LockCFString(gKeptUnits), gKeptUnits;
  else if constexpr (std::is_same_v<T, RuntimeObject*>)
    return Int32ToVariant(1);
  else
    return 77;
}
// The same for a property, whose accessor gets one more argument than a method.
template <class T>
T RaiseAndGiveProperty(RuntimeObject* object, intptr_t) {
  return RaiseAndGive<T>(object);
}

TEST(PropertyAccess, ARaisingAccessorLeavesTheOutParameterAndOwnsNothing) {
  // Declared first, so it is destroyed last, after the object. It also covers the boxed numbers
  // from RaiseAndGive, which have no count that the test could look at.
  ObjectLeakCheck leaks;
  gKept = Text("kept");
  gKeptUnits = gKept.CFString();
  auto object = New(ClassBuilder("Raising")
                        .Property("Number", "i4", RaiseAndGiveProperty<int32_t>, nullptr)
                        .Property("Text", "s", RaiseAndGiveProperty<stringStorage*>, nullptr)
                        .Property("Units", "?<CFStringRef>", RaiseAndGiveProperty<CFStringRef>, nullptr)
                        .Property("Thing", "v", RaiseAndGiveProperty<RuntimeObject*>, nullptr)
                        .Method("Count%i4%", RaiseAndGive<int32_t>)
                        .Method("Name%s%", RaiseAndGive<stringStorage*>)
                        .Method("Item%o<Object>%", RaiseAndGive<RuntimeObject*>));
  // An address that no accessor hands out. It is only compared and must never be followed.
  auto* sentinel = reinterpret_cast<void*>(0x5A5A);
  for (auto name : {"Number", "Count"}) {
    int32_t number = 5;
    EXPECT_EQ(Raised([&] { EXPECT_FALSE(ZADAGetPropValueInt(object.get(), name, &number)); }), "OutOfBoundsException");
    EXPECT_EQ(number, 5) << name;
  }
  for (auto name : {"Text", "Name"}) {
    auto* text = static_cast<stringStorage*>(sentinel);
    EXPECT_EQ(Raised([&] { EXPECT_FALSE(ZADAGetPropValueString(object.get(), name, &text)); }), "OutOfBoundsException");
    EXPECT_EQ(text, sentinel) << name;
    // The accessor handed over one more reference, so a count of 1 means that the library released
    // it and only gKept is left.
    EXPECT_EQ(gKept.get()->count, 1) << name;
  }
  auto* units = static_cast<CFStringRef>(sentinel);
  EXPECT_EQ(Raised([&] { EXPECT_FALSE(ZADAGetPropValueCFStringRef(object.get(), "Units", &units)); }),
            "OutOfBoundsException");
  EXPECT_EQ(units, sentinel);
  EXPECT_EQ(gKeptUnits->count, 1);
  for (auto name : {"Thing", "Item"}) {
    auto* thing = static_cast<RuntimeObject*>(sentinel);
    EXPECT_EQ(Raised([&] { EXPECT_FALSE(ZADAGetPropValueObject(object.get(), name, &thing)); }),
              "OutOfBoundsException");
    EXPECT_EQ(thing, sentinel) << name;
  }
  // Globals outlive the test, so both references are given up by hand.
  UnlockCFString(gKeptUnits);
  gKept = {};
}

TEST(PropertyAccess, ValueNamesConvertTheObjectItself) {
  ObjectLeakCheck leaks;
  auto box = Adopt(Int32ToVariant(300));
  EXPECT_EQ(Got(ZADAGetPropValueDouble, box, "value"), 300);
  EXPECT_EQ(Got(ZADAGetPropValueInt8, box, "Int8Value"), 44);
  // Plain "Value" does not turn this Int32 into an Int64, though it does turn it into a Double
  // above. A name with a type in it, as in the next line, converts.
  EXPECT_EQ(Got(ZADAGetPropValueInt64, box, "Value"), std::nullopt);
  // A Currency is an integer count of ten-thousandths, so 300 comes back as 3,000,000.
  EXPECT_EQ(Got(ZADAGetPropValueInt64, box, "CurrencyValue"), 300'0000);
  EXPECT_EQ(Got(ZADAGetPropValueInt, box, "Type"), 2);
  EXPECT_EQ(TakeText(Got(ZADAGetPropValueString, box, "StringValue").value()), "300");
  EXPECT_EQ(Adopt(Got(ZADAGetPropValueObject, box, "Value").value()), box);
  EXPECT_EQ(host::ClassNameOf(Adopt(Got(ZADAGetPropValueObject, box, "DateValue").value()).get()), "Date");

  // With a null object "Value" is refused, "Type" succeeds with 0, and "DateValue" raises.
  EXPECT_EQ(Got(ZADAGetPropValueInt, nullptr, "Value"), std::nullopt);
  EXPECT_EQ(Got(ZADAGetPropValueInt, nullptr, "Type"), 0);
  EXPECT_EQ(Raised([] { Got(ZADAGetPropValueObject, nullptr, "DateValue"); }), "NilObjectException");
}

TEST(PropertyAccess, AnObjectMustFitTheProperty) {
  RuntimeClass* round = ClassBuilder("Round").AsInterface().Build();
  auto circle = New(ClassBuilder("Circle", ClassBuilder("Shape").Build()).Implements(round));
  // The object's own class, its base, its interface, Object and Variant all accept it. The
  // lower-case "circle" shows that class names match in any case too. Date is unrelated, so below
  // it the write is refused.
  for (auto typeCode : {"o<circle>", "o<Shape>", "o<Round>", "o<Object>", "o<Variant>", "v"}) {
    EXPECT_EQ(Put<RuntimeObject*>(ZADASetPropValueObject, circle.get(), typeCode), circle.get()) << typeCode;
  }
  EXPECT_FALSE(Put<RuntimeObject*>(ZADASetPropValueObject, circle.get(), "o<Date>"));
}

// Returns the argument given when the property was built. The test passes the position in the list
// plus one, so the result names the property and 0 is free to mean that none was found.
int32_t ArgumentOf(RuntimeObject*, intptr_t argument) { return static_cast<int32_t>(argument); }

TEST(PropertyAccess, NamesMatchFoldingOnlyASCIILetters) {
  // Names of each length that is read in its own way, and pairs whose bytes differ only where a letter's case does.
  // clang-format off
  const char* names[] = {"x", "Ab", "Tag", "Left", "Height", "TabIndex", "TextSizes", "BorderWidth", "a@b", "a[b",
                         "\xC3\xA9t\xC3\xA9", "Field~1", "ALongerPropertyName"};
  // The bytes of "@" and "`", 0x40 and 0x60, differ by 0x20, just as "A" and "a" do, and so do "["
  // and "{", "^" and "~", and the second bytes of the accented letters. Folding by that bit alone
  // would take them for the same name. Names one letter too short or too long must not match
  // either.
  const std::pair<const char*, int32_t> cases[] = {
      {"X", 1}, {"aB", 2}, {"TAG", 3}, {"left", 4}, {"hEIGHT", 5}, {"tabindex", 6}, {"TEXTSIZES", 7},
      {"borderwidtH", 8}, {"alongerpropertyname", 13}, {"ALongerPropertyNamE", 13},
      {"A@B", 9}, {"a`b", 0}, {"a[B", 10}, {"a{b", 0}, {"field~1", 12}, {"Field^1", 0},
      {"\xC3\xA9T\xC3\xA9", 11}, {"\xC3\x89t\xC3\x89", 0},
      {"ALongerPropertyNam", 0}, {"Lefts", 0}, {"Lef", 0}, {"", 0},
  };
  // clang-format on
  ClassBuilder builder("Named");
  for (intptr_t i = 0; i < std::ssize(names); ++i) builder.Property(names[i], "i4", ArgumentOf, nullptr, i + 1);
  auto object = New(builder);
  // Asking again finds what the first time remembered, and so do many more names asked in between.
  for (int round = 0; round < 3; ++round) {
    for (auto [name, expected] : cases) EXPECT_EQ(Got(ZADAGetPropValueInt, object, name).value_or(0), expected) << name;
    // Adds 100 new names after each round, numbered 0 to 299 over the whole test, so that none
    // repeats.
    for (int i = 0; i < 100; ++i)
      Got(ZADAGetPropValueInt, object, ("Missing" + std::to_string(round * 100 + i)).c_str());
  }
}

TEST(PropertyAccess, ForgetsADestroyedClass) {
  // Each class is likely to get the address of the one before.
  for (int32_t round = 0; round < 20; ++round) {
    // Odd rounds declare an Int32 and even ones a Double. If the library still knew the accessor
    // of an earlier class at the same address, it would read the value as the wrong type.
    auto object = round % 2 ? Holding<int32_t>("i4", round) : Holding<double>("f8", round);
    EXPECT_EQ(Got(ZADAGetPropValueInt, object), round);
    RuntimeClass* objectClass = object->classPtr;
    // The object refers to its class, so it has to go before the class is destroyed.
    object = nullptr;
    RuntimeDestroyClass(objectClass);
  }
}

}  // namespace
}  // namespace duzevu
