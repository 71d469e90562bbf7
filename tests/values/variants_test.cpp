/*
 * Checks boxed values, the variants of the runtime: their types, hashes, conversions, lifetimes,
 * operators and comparisons. Tables pair boxed inputs with expected text; a call runs under
 * Raised, and Outcome or As turns either its result or the name of its exception into a string to
 * compare. Boxing calls return an owned reference, which the small makers below adopt, while the
 * lifetime tests hold raw boxes and unlock them by hand. Some tests put hooks or new sizes on box
 * classes that the whole process shares, so they must put these back before other tests run.
 */
#include "support/variants.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

#include "core/arrays/arrays.h"
#include "core/objects/objects.h"
#include "core/objects/weak_refs.h"
#include "duzevu/external_strings.h"
#include "support/probes.h"
#include "values/dates/date.h"
#include "values/variants/conversions.h"
#include "values/variants/hashing.h"

namespace duzevu {
namespace {

constexpr char kMismatch[] = "TypeMismatchException";
// Needs more than 32 bits, so a conversion that drops the upper half shows: the low 32 bits alone
// are 0x1000, or 4096.
constexpr uint64_t kHighAddress = 0x7F00'0000'1000;

// Takes the raw scaled count, so Currency(-15000) is the amount -1.5.
Ref<> Currency(int64_t tenThousandths) { return Adopt(CurrencyToVariant(tenThousandths)); }
Ref<> Color(int32_t color) { return Adopt(ColorToVariant(color)); }
Ref<> Ptr(uint64_t address) { return Adopt(PtrToVariant(reinterpret_cast<void*>(address))); }
Ref<> WindowPtr(uint64_t address) { return Adopt(WindowPtrToVariant(reinterpret_cast<void*>(address))); }
Ref<> CString(const char* text) { return Adopt(CStringToVariant(text)); }
Ref<> WString(const wchar_t* text) { return Adopt(WStringToVariant(text)); }
// The text must begin with its length byte, as in "\1a" for a single letter.
Ref<> PString(const char* text) { return Adopt(PStringToVariant(reinterpret_cast<const uint8_t*>(text))); }
Ref<> OSType(const char* code) { return Adopt(OSTypeToVariant(StringToOSType(string(code).get()))); }
Ref<> NewObject() { return NewInstance(ObjectClass()); }

// The variant that a call returns, or the exception that it raises.
template <class Call>
std::string Outcome(Call call) {
  Ref<> result;
  // The result is adopted inside the guarded call, so an object that came back in spite of an
  // exception would be seen below, and still be released.
  std::string raised = Raised([&] { result = Adopt(call()); });
  EXPECT_TRUE(raised.empty() || !result);
  return raised.empty() ? Shown(result) : raised;
}

template <auto unbox>
std::string As(RuntimeObject* variant) {
  // The value starts zeroed and its type follows from the conversion, which lets one template
  // serve numbers, pointers, strings and dates.
  decltype(unbox(variant)) value{};
  std::string raised = Raised([&] { value = unbox(variant); });
  if (!raised.empty()) return raised;
  if constexpr (std::is_same_v<decltype(value), stringStorage*>) {
    return TakeText(value);
  } else if constexpr (std::is_same_v<decltype(value), DateObject*>) {
    return value ? UTF8Of(KXDateToDBDate(Adopt(value).get())) : "Nil";
  } else {
    // The unary plus promotes a one-byte result to int, so that a Boolean prints as 1 and not as a
    // control character; pointers pass through it unchanged.
    return (std::ostringstream() << +value).str();
  }
}

struct TextCase {
  // A plain function pointer, which both the instances of As and lambdas without captures convert
  // to.
  Ref<> variant;
  std::string (*read)(RuntimeObject*);
  std::string expected;
};

void Check(std::initializer_list<TextCase> cases) {
  for (const TextCase& it : cases) {
    EXPECT_EQ(it.read(it.variant.get()), it.expected) << "case " << &it - cases.begin() << ": " << Shown(it.variant);
  }
}

// A String's hash is `hash * 31 + byte` over its bytes, each taken as signed with ASCII small letters made capitals.
TEST(Variant, HashesTextOneByteAtATime) {
  auto byByte = [](std::string_view bytes) {
    uint32_t hash = 0;
    // For "ab" this is 65 * 31 + 66, or 2081. The sum is unsigned so that it wraps without
    // undefined behaviour, and a byte such as 0x8E adds -114.
    for (char byte : bytes) hash = hash * 31 + static_cast<int8_t>(byte >= 'a' && byte <= 'z' ? byte - 32 : byte);
    return static_cast<int32_t>(hash);
  };
  // Every byte value, in every place of a word and at every length up to a few words.
  std::string bytes;
  // 167 is odd, so 256 consecutive steps reach each byte value once; 600 bytes go round more than
  // twice.
  for (int i = 0; i < 600; ++i) bytes += static_cast<char>((i * 167 + 'a') % 256);
  for (size_t length = 0; length <= 27; ++length) {
    for (size_t start = 0; start + length <= bytes.size(); start += 1 + length % 5) {
      std::string_view text = std::string_view(bytes).substr(start, length);
      ASSERT_EQ(VariantHash(V(string(text, kEncodingUTF8)).get()), byByte(text)) << start << "+" << length;
    }
  }
  // Given as two words, with other bytes past the text in each, as a Dictionary hashes its short keys.
  for (size_t length = 1; length <= 16; ++length) {
    for (size_t start = 0; start + 16 <= bytes.size(); start += 1 + length % 3) {
      uint64_t words[2];
      std::memcpy(words, &bytes[start], sizeof words);
      // A text of up to eight bytes lies wholly in the first word. Flipping the second proves that
      // the hash takes nothing from it.
      if (length <= 8) words[1] = ~words[1];
      ASSERT_EQ(HashTextWords(words[0], words[1], length), byByte(std::string_view(bytes).substr(start, length)))
          << start << "+" << length;
    }
  }
}

TEST(Variant, KnowsItsTypeAndHash) {
  auto date = dbDateToKXDate("1904-01-01 00:00:01");
  // A 32-bit value hashes with its halves swapped: 0x12345678 gives 0x56781234. In a 64-bit value
  // the low word is swapped and the high word XORed in, so 0x3'00000001 gives 0x10000 ^ 3, or
  // 0x10003. A C string goes the same way through its first eight bytes, which is why the i of
  // "abcdefghi" leaves no mark, and a Pascal string counts its length byte in.
  struct {
    Ref<> variant;
    int32_t type;
    uint32_t hash;
  } cases[] = {
      {nullptr, 0, 0},
      {V(1), 2, 0x10000},
      {V(0x12345678u), 2, 0x56781234},
      {V(int64_t{0x3'00000001}), 3, 0x10003},
      {V(uint64_t{1}), 3, 0x10000},
      {V(1.0f), 4, 0x3F80},
      {V(1.0), 5, 0x3FF00000},
      {Currency(2), 6, 0x20000},
      {date, 7, 0x3FF00000},
      {V("ab"), 8, 'A' * 31 + 'B'},
      {V(Text("é", kEncodingMacRoman)), 8, 0xFFFFFF8E},
      {V(true), 11, 1},
      {Color(255), 16, 0xFF0000},
      {CString("ab"), 18, 0x62610000},
      {CString("abcdefghi"), 18, 0x62616463 ^ 0x68676665},
      {CString(nullptr), 18, 0},
      {WString(L"ab"), 19, 0x610062},
      {PString("\1a"), 20, 0x61010000},
      {Adopt(CFStringRefToVariant(nullptr)), 21, 0},
      {WindowPtr(1), 22, 0x10000},
      {OSType("abcd"), 23, 0x63646162},
      {Ptr(kHighAddress), 26, 0x10007F00},
      {StructureVariant("Point", "a"), 36, 'A'},
  };
  for (auto& [variant, type, hash] : cases) {
    EXPECT_EQ(VarType(variant.get()), type) << Shown(variant);
    EXPECT_EQ(VariantHash(variant.get()), hash) << Shown(variant);
    EXPECT_EQ(VariantGetArrayElementType(variant.get()), -1);
  }
  EXPECT_EQ(VarType(NewObject().get()), 9);
  // An array's type is 4096 plus the type of its elements, here 2, the integer type that narrower
  // integers share.
  EXPECT_EQ(VarType(NewArray(kArrayInt8).get()), 4098);
  EXPECT_EQ(VariantGetArrayElementType(NewArray(kArrayString).get()), 8);
}

std::string sBoxLog;

// A hook is a bare function pointer and cannot capture, so the letter to log is part of the
// function's type arguments.
template <char letter>
void LogBox(RuntimeObject*) {
  sBoxLog += letter;
}

// A box is an object like any other: counted, listed, watched and weakly referenced, and a class that a program gives
// more (a constructor, a destructor, a superclass) runs it.
TEST(Variant, BoxesLiveAndDieAsObjects) {
  ObjectLeakCheck leaks;
  sBoxLog.clear();
  int32_t count = RuntimeDebugObjectCount();
  auto box = Adopt(Int32ToVariant(5));
  RuntimeClass* boxClass = RuntimeClassOf(box.get());
  EXPECT_EQ(RuntimeDebugObjectCount(), count + 1);
  // The newest object is listed first, so index 0 is the box just made.
  EXPECT_EQ(TakeText(RuntimeDebugObjectClass(0)), "_VariantInt32");
  EXPECT_EQ(RuntimeDebugObjectRefs(0), 1);
  auto weak = NewWeakRef(box.get());
  box = nullptr;
  EXPECT_EQ(RuntimeDebugObjectCount(), count + 1);  // the weak reference
  EXPECT_EQ(ResolveWeakRef(weak.get()), nullptr);

  SetObjectDestructionMonitor(LogBox<'m'>);
  // The box has no other owner, so this unlock destroys it while the monitor is set, and the log
  // gets exactly one letter.
  RuntimeUnlockObject(DoubleToVariant(1));
  SetObjectDestructionMonitor(nullptr);
  EXPECT_EQ(sBoxLog, "m");

  sBoxLog.clear();
  boxClass->constructor = LogBox<'c'>;
  boxClass->destructor = LogBox<'d'>;
  boxClass->finalizer = LogBox<'f'>;
  box = Adopt(Int32ToVariant(6));
  EXPECT_EQ(VariantToInt32(box.get()), 6);
  // Three boxes are made in all: 6, the operand 4 and the result 2, hence "ccc". The two
  // temporaries die at the end of this statement and `box` on the next line, each with its
  // destructor before its finalizer, hence "df" three times.
  EXPECT_EQ(Shown(Adopt(VariantModulo(box.get(), V(4).get()))), "Int32 2");  // the operators' own boxes too
  box = nullptr;
  boxClass->constructor = boxClass->destructor = boxClass->finalizer = nullptr;
  EXPECT_EQ(sBoxLog, "cccdfdfdf");

  // A String box leaves as quickly, but still under the same watch, and by a destructor that a program gave it.
  sBoxLog.clear();
  for (bool wide : {true, false}) {
    auto text = Adopt(StringToVariant(string("words").get()));
    if (wide) {
      EXPECT_NE(VariantToWString(text.get()), nullptr);
    }
    weak = NewWeakRef(text.get());
    text = nullptr;
    EXPECT_EQ(ResolveWeakRef(weak.get()), nullptr) << "wide " << wide;
  }
  SetObjectDestructionMonitor(LogBox<'m'>);
  RuntimeUnlockObject(StringToVariant(string("words").get()));
  SetObjectDestructionMonitor(nullptr);
  RuntimeClass* textClass = RuntimeClassOf(V("words").get());
  // The String box class may have a destructor of its own, so the old hook is kept and put back
  // afterwards instead of being cleared.
  RuntimeObjectHook textDestructor = std::exchange(textClass->destructor, LogBox<'d'>);
  RuntimeUnlockObject(StringToVariant(string("words").get()));
  textClass->destructor = textDestructor;
  EXPECT_EQ(sBoxLog, "md");

  sBoxLog.clear();
  auto* counted = host::ClassBuilder("CountedInteger", boxClass).Destructor(LogBox<'d'>).Build();
  // A new instance starts at zero, so adding 2 gives 2. The sum is a plain Int32 box and not
  // another CountedInteger: the log below ends with one "d", for `sub` alone.
  auto sub = Adopt(RuntimeNewObject(counted));
  EXPECT_EQ(VarType(sub.get()), kTypeInteger);
  EXPECT_EQ(Shown(Adopt(VariantAdd(sub.get(), V(2).get()))), "Int32 2");
  sub = nullptr;
  EXPECT_EQ(sBoxLog, "d");
}

// A String box gives back its own reference to its text and no other, whoever else holds the text, a lasting one
// included, with or without a wide copy made of it, and with no tracer attached, one that listens to every probe, or
// one that listens to the unlock or the destruction probe alone. A text of malloc's, or one that only the box holds, is
// freed all the same, which the sanitizers' leak check sees if it is not.
TEST(Variant, StringBoxesLetGoOfTheirTextOnce) {
  ObjectLeakCheck leaks;
  string shared("shared words"), lasting = string::Lasting("lasting words"), large = Text(std::string(300, 'w'));
  // No tracer, one that listens to every probe, and one that listens to the unlock or the destruction probe alone.
  for (int traced : {0, 1, 2, 3}) {
    // Optionals, so that each pass attaches just what it asks for and detaches it again at the end
    // of the pass.
    std::optional<TracerAttached> tracer;
    std::optional<ProbeListener> listener;
    if (traced == 1) tracer.emplace();
    if (traced > 1) listener.emplace(std::vector<std::string_view>{traced == 2 ? "object__unlock" : "object__destroy"});
    for (bool wide : {false, true}) {
      for (const string* text : {&shared, &lasting, &large}) {
        RuntimeObject* box = StringToVariant(text->get());
        if (wide) {
          EXPECT_NE(VariantToWString(box), nullptr);
        }
        int32_t count = text->get()->count;  // the box's among them
        // Drops what fired while the box was made and widened, so that the first entry read later
        // belongs to the unlock.
        if (listener) listener->Take();
        RuntimeUnlockObject(box);
        EXPECT_EQ(text->get()->count, count - 1) << UTF8Of(*text).substr(0, 12) << " wide " << wide << traced;
        if (listener) {
          // The box's going, as the probe that is listened to tells it, first.
          std::vector<ProbeListener::Firing> fired = listener->Take();
          EXPECT_TRUE(!fired.empty() && fired[0].arguments.at(0) == reinterpret_cast<intptr_t>(box)) << traced;
        }
      }
      for (size_t length : {5, 300}) {
        // The temporary text is gone after this line, which leaves the box as its only owner; the
        // lengths 5 and 300 take a small and a large allocation.
        RuntimeObject* box = StringToVariant(Text(std::string(length, 'o')).get());
        if (wide) {
          EXPECT_NE(VariantToWString(box), nullptr);
        }
        EXPECT_EQ(TakeText(VariantToString(box)), std::string(length, 'o'));
        RuntimeUnlockObject(box);
      }
    }
  }
  EXPECT_EQ(UTF8Of(shared), "shared words");
  EXPECT_EQ(UTF8Of(lasting), "lasting words");
}

struct BoxHolder : RuntimeObject {
  // An owned reference kept as a raw pointer; the finalizer gives it up.
  RuntimeObject* box;
};
int32_t sObjectsLeftInFinalizer;

// A box let go by another object's finalizer stays listed until that object has gone, as any object does: the
// destruction under way finishes first.
TEST(Variant, BoxesLetGoDuringADestructionLeaveAfterIt) {
  ObjectLeakCheck leaks;
  static RuntimeClass* holderClass = host::ClassBuilder("BoxHolder")
                                         .Instance<BoxHolder>()
                                         .Finalizer(+[](BoxHolder* self) {
                                           int32_t count = RuntimeDebugObjectCount();
                                           RuntimeUnlockObject(self->box);
                                           sObjectsLeftInFinalizer = count - RuntimeDebugObjectCount();
                                         })
                                         .Build();
  for (RuntimeObject* box : {Int32ToVariant(1), DoubleToVariant(2), StringToVariant(string("words").get())}) {
    // The temporary Ref takes and drops a reference of its own, so the one that the boxing call
    // returned is still there to hand to the holder.
    std::string shown = Shown(Ref<>(box));
    auto holder = Adopt(static_cast<BoxHolder*>(RuntimeNewObject(holderClass)));
    holder->box = box;
    int32_t count = RuntimeDebugObjectCount();
    // A value that the finalizer cannot leave behind when the box stays listed, so a finalizer
    // that never ran fails the check for 0.
    sObjectsLeftInFinalizer = -1;
    holder = nullptr;
    EXPECT_EQ(sObjectsLeftInFinalizer, 0) << shown;
    // Once the holder's destruction is over, the holder and its box have both left the list.
    EXPECT_EQ(RuntimeDebugObjectCount(), count - 2) << shown;
  }
}

TEST(Variant, BoxClassesHaveAllTheirRows) {
  std::pair<const char*, size_t> classes[] = {
      {"_VariantString", 17},  {"_VariantUInt64", 12},   {"_VariantSingle", 11},
      {"_VariantBoolean", 10}, {"_VariantCurrency", 10}, {"_VariantCFStringRef", 13},
      {"_VariantOSType", 7},   {"_VariantWindowPtr", 3}, {"_VariantStructure", 3},
      {"Variant", 42},
  };
  // The counts are exact, so a method added to or taken from one of these classes needs its number
  // changed here.
  for (auto [name, rows] : classes) EXPECT_EQ(getIntrinsicClass(name)->methods.size(), rows) << name;
}

TEST(Variant, ConvertsToNumbers) {
  ObjectLeakCheck leaks;
  // What happens out of range depends on the source. The text 3000000000 wraps to -1294967296 from
  // a String box but gives the lowest Int32 from a C string; 4294967301 gives 5 from a String box
  // and 4294967295 from a wide string. 9007199254740993 is 2^53 + 1, which no Double holds, so
  // text must reach Int64 without passing through one.
  Check({
      {nullptr, As<VariantToInt32>, "0"},
      {V(-1), As<VariantToUInt64>, "18446744073709551615"},
      {V(UINT32_MAX), As<VariantToInt64>, "4294967295"},
      {V(UINT64_MAX), As<VariantToDouble>, "1.84467e+19"},
      {V(int64_t{0x1'00000005}), As<VariantToInt32>, "5"},
      {V(3), As<VariantToCurrency>, "30000"},
      {V(3e9), As<VariantToInt32>, "-2147483648"},
      {V(5e9), As<VariantToUInt32>, "4294967295"},
      {V(1e19), As<VariantToUInt64>, "10000000000000000000"},
      {V(-0.00005), As<VariantToCurrency>, "-1"},
      // An amount as Str writes it is read exactly; through a Double the largest would turn into the smallest.
      {V("922337203685477.5807"), As<VariantToCurrency>, "9223372036854775807"},
      {V(Text("-922337203685477.5808", kEncodingUTF16)), As<VariantToCurrency>, "-9223372036854775808"},
      {CString("1234567890123.4567"), As<VariantToCurrency>, "12345678901234567"},
      {V(" 1.23456"), As<VariantToCurrency>, "12346"},
      {V(NAN), As<VariantToBoolean>, "1"},
      {V(1.5), As<VariantToPtr>, kMismatch},
      {Currency(-19999), As<VariantToInt32>, "-1"},
      {Currency(1), As<VariantToBoolean>, "1"},
      {Currency(1), As<VariantToColor>, kMismatch},
      {V(true), As<VariantToColor>, "16777215"},
      {V(true), As<VariantToCurrency>, kMismatch},
      {V("3000000000"), As<VariantToInt32>, "-1294967296"},
      {CString("3000000000"), As<VariantToInt32>, "-2147483648"},
      {V("4294967301"), As<VariantToUInt32>, "5"},
      {WString(L"4294967301"), As<VariantToUInt32>, "4294967295"},
      {V("9007199254740993"), As<VariantToInt64>, "9007199254740993"},
      {V("1"), As<VariantToBoolean>, "1"},
      {V(string("\x1B(Btrue"sv, 2080)), As<VariantToBoolean>, "1"},  // ISO-2022-JP that designates ASCII first
      {CString("1"), As<VariantToBoolean>, "0"},
      {WString(L"TRUE"), As<VariantToBoolean>, "1"},
      {V(Text("&C00FF00", kEncodingUTF16)), As<VariantToColor>, "65280"},
      {PString("\0032.5"), As<VariantToDouble>, "2.5"},
      {CString("a"), As<VariantToPString>, kMismatch},
      {Ptr(kHighAddress), As<VariantToInt32>, "4096"},
      {V(kHighAddress), As<VariantToPtr>, "0x7f0000001000"},
      {NewDate(3e9), As<VariantToInt32>, "-2147483648"},
      {NewDate(3e9), As<VariantToUInt32>, "3000000000"},
      {NewDate(3e9), As<VariantToCurrency>, kMismatch},
      {NewObject(), As<VariantToDouble>, kMismatch},
  });
}

TEST(Variant, ConvertsToTextAndDates) {
  ObjectLeakCheck leaks;
  // Dates count seconds from the start of 1904, so 86400 is the second of January. The Int32 -1 is
  // read as unsigned, 4294967295 seconds, which falls in 2040. 0.1f is widened to a Double before
  // it is written, which brings out the digits after 1.0000000.
  Check({
      {V(INT32_MIN), As<VariantToString>, "-2147483648"},
      {V(0u), As<VariantToString>, "0"},
      {V(1.25), As<VariantToString>, "1.25"},
      {V(100.0), As<VariantToString>, "1.0e+2"},
      {V(-1e10), As<VariantToString>, "-1.0e+10"},
      {V(0.0), As<VariantToString>, "0.0"},
      {V(0.1f), As<VariantToString>, "1.0000000149011612e-1"},
      {V(INFINITY), As<VariantToString>, "Inf"},
      {Currency(-15000), As<VariantToString>, "-1.5"},
      {Color(255), As<VariantToString>, "&h0000FF"},
      {Color(-2), As<VariantToString>, "&hFFFFFFFE"},
      {Ptr(255), As<VariantToString>, "000000FF"},
      {WindowPtr(kHighAddress), As<VariantToString>, "7F0000001000"},
      {OSType("TEXT"), As<VariantToString>, "TEXT"},
      {WString(L"é😀"), As<VariantToString>, "é😀"},
      {NewDate(86400), As<VariantToString>, "1904-01-02 00:00:00"},
      {nullptr, As<VariantToDate>, "Nil"},
      {V(-1), As<VariantToDate>, "2040-02-06 06:28:15"},
      {V(60.0), As<VariantToDate>, "1904-01-01 00:01:00"},
      {V("2008-03-09"), As<VariantToDate>, "2008-03-09 00:00:00"},
      {V("soon"), As<VariantToDate>, "UnsupportedFormatException"},
      {V(int64_t{1}), As<VariantToDate>, kMismatch},
  });
  Ref<DateObject> date;
  // Unlike VariantToDate, which turns null into Nil, the form with an out parameter raises.
  EXPECT_EQ(Raised([&] { ConvertObjectToDate(nullptr, &date); }), "NilObjectException");
}

TEST(Variant, FeedsTheGlobalFunctions) {
  // Hex and Oct treat a negative Int32 differently: -1 gives eight Fs, its 32 bits, but in octal a
  // 1 and 21 sevens, all 64. CStr and Str also differ, writing 100.0 as "100" and as "1.0e+2".
  Check({
      {V(-1), As<RuntimeHexVariant>, "FFFFFFFF"},
      {V(-1), As<RuntimeOctVariant>, "1777777777777777777777"},
      {V(255.9), As<RuntimeHexVariant>, "FF"},
      {V("5"), As<RuntimeBinVariant>, "101"},
      {NewObject(), As<RuntimeHexVariant>, kMismatch},
      {V(100.0), As<runCStr>, "100"},
      {V(false), As<runCStr>, "False"},
      {nullptr, As<runCStr>, ""},
      {V(100.0), As<StringStrVariant>, "1.0e+2"},
      {Ptr(0), As<RuntimeIsNumeric>, "1"},
      {CString("1.5e3"), As<RuntimeIsNumeric>, "1"},
      {V("12a"), As<RuntimeIsNumeric>, "0"},
      {V(true), As<RuntimeIsNumeric>, "0"},
      {nullptr, As<RuntimeIsNumeric>, "0"},
  });
}

TEST(Variant, PointersIntoTextOutliveTheCall) {
  auto box = V("héllo");
  const wchar_t* wide = VariantToWString(box.get());
  // The wide copy is made once and stays with the box, so a second request gives the same pointer.
  EXPECT_EQ(VariantToWString(box.get()), wide);
  EXPECT_STREQ(wide, L"héllo");
  EXPECT_STREQ(VariantToCString(box.get()), "héllo");
  // The leading byte counts bytes, not characters, and é takes two of the six.
  EXPECT_EQ(VariantToPString(box.get())[0], 6);

  CFStringRef first = VariantToCFStringRef(box.get());
  CFStringRef second = VariantToCFStringRef(Adopt(CFStringRefToVariant(first)).get());
  // The first string is let go before the second is read, so the second, fetched from a box made
  // of the first, must stand on a reference of its own.
  UnlockCFString(first);
  EXPECT_EQ(TakeText(StringFromCFString(second)), "héllo");
  UnlockCFString(second);
}

TEST(Variant, UsesAProgramsOwnOperators) {
  // Operators are found by name without regard to case, and by the type they return. The first row
  // returns nothing and has no code, so it must not be picked for a conversion to Int32. No row
  // returns an Int64, and the Int32 one does not stand in for it.
  RuntimeClass* first =
      host::ClassBuilder("Own")
          .Method("Operator_Convert%%i4", nullptr)
          .Method(
              "operator_convert%i4%o<Own>", +[](RuntimeObject*) { return 42; })
          .Method(
              "Operator_Convert%?<CString>%", +[](RuntimeObject*) { return "own"; })
          .Method(
              "Operator_Convert%f8%", +[](RuntimeObject*) { return RaiseOutOfBoundsException(), 0.0; })
          .Method(
              "OPERATOR_HASH%i4%", +[](RuntimeObject*) { return 7; })
          .Build();
  auto object = Adopt(RuntimeNewObject(first));
  EXPECT_EQ(VariantHash(object.get()), 7);
  Check({{object, As<VariantToInt32>, "42"},
         {object, As<VariantToCString>, "own"},
         {object, As<VariantToInt64>, kMismatch},
         {object, As<VariantToDouble>, "OutOfBoundsException"}});
  // Division asks the left operand for a Double, so the exception comes from its own operator and
  // not from the plain object on the right.
  EXPECT_EQ(Outcome([&] { return VariantDivide(object.get(), NewObject().get()); }), "OutOfBoundsException");

  // Another class at the same address must not inherit what was remembered of this one.
  object = nullptr;
  RuntimeDestroyClass(first);
  host::ClassBuilder second("Other");
  // Five methods, as many as the first class had, so the number of rows cannot tell the two apart
  // either.
  for (auto signature : {"A%%", "B%%", "C%%", "D%%", "E%%"}) second.Method(signature, nullptr);
  Check({{Adopt(RuntimeNewObject(second.Build())), As<VariantToInt32>, kMismatch}});
}

TEST(Variant, ChecksAssignmentsOfArraysAndStructures) {
  ObjectLeakCheck leaks;
  string name = "Point";
  RuntimeClass* dateClass = ClassOfDefinition(DateClass());
  auto wrapper = Adopt(RuntimeCreateArrayCastWrapper(NewArray(kArrayObject).get(), dateClass));
  auto points = Adopt(RuntimeCreateStructureArray(name.get(), 1, 8, 0));
  // The type is either an array kind or a class pointer cast to an integer, so one argument serves
  // both forms; the wrapped object array passes as either.
  auto toArray = [](intptr_t type, const Ref<>& variant) {
    return Outcome([&] { return VariantArrayAssignmentWithTypeCheck(type, variant.get()); });
  };
  EXPECT_EQ(toArray(kArrayInteger, NewArray(kArrayInt8)), "Array");
  EXPECT_EQ(toArray(kArrayObject, wrapper), "Array");
  EXPECT_EQ(toArray(reinterpret_cast<intptr_t>(dateClass), wrapper), "Array");
  EXPECT_EQ(toArray(kArrayInteger, NewArray(kArrayString)), kMismatch);
  EXPECT_EQ(toArray(kArrayInteger, points), kMismatch);
  EXPECT_EQ(toArray(kArrayInteger, nullptr), kMismatch);

  auto toStructures = [](const string& wanted, const Ref<>& variant) {
    return Outcome([&] { return VariantStructureArrayAssignmentWithTypeCheck(wanted.get(), variant.get()); });
  };
  EXPECT_EQ(toStructures("POINT", points), "Array");
  EXPECT_EQ(toStructures("Rect", points), kMismatch);
  EXPECT_EQ(toStructures("Point", wrapper), kMismatch);

  auto point = StructureVariant(name, "xy");
  EXPECT_EQ(Raised([&] { VariantStructureTypeCheck(point.get(), string("point").get()); }), "");
  EXPECT_EQ(Raised([&] { VariantStructureTypeCheck(point.get(), string("Rect").get()); }), kMismatch);
  EXPECT_EQ(Raised([&] { VariantStructureTypeCheck(V("xy").get(), name.get()); }), kMismatch);
  point = points = nullptr;
  // The structure array and the structure held references to the name; with both gone only the
  // local one is left.
  EXPECT_EQ(name.get()->count, 1);

  char bytes[] = "......";
  // Two bytes were stored and four are asked for: "ab" is filled up with two zeros, and the dots
  // past the fourth byte stay. The empty String below is no structure and gives false, without an
  // exception.
  EXPECT_TRUE(PluginStructureFromVariant(Adopt(PluginStructureToVariant("abc", 2)).get(), bytes, 4));
  EXPECT_EQ(std::string(bytes, 6), "ab\0\0.."s);
  EXPECT_FALSE(PluginStructureFromVariant(V("").get(), bytes, 4));
}

TEST(Variant, FindsTheCommonTypeEitherWayRound) {
  // The numbers are VarType codes, and -1 means that there is no common type. Widening goes beyond
  // both sides where neither can hold the other: Int32 (2) with Single (4) gives Double (5). A
  // date (7) meets an Int32 as an Int64 (3).
  struct {
    int32_t a, b, common;
  } cases[] = {{2, 3, 3},    {2, 4, 5},    {4, 6, 6},    {5, 6, 5},    {2, 7, 3},     {6, 7, -1},        {7, 9, 9},
               {8, 9, -1},   {4, 11, 4},   {11, 16, 16}, {18, 21, 8},  {8, 22, 8},    {2, 23, 2},        {2, 26, 26},
               {21, 26, 26}, {23, 26, -1}, {8, 36, 8},   {26, 36, -1}, {2, 4098, -1}, {4098, 4098, 4098}};
  for (auto [a, b, common] : cases) {
    EXPECT_EQ(VariantObject::ComputeCommonType(a, b), common) << a << " with " << b;
    EXPECT_EQ(VariantObject::ComputeCommonType(b, a), common) << b << " with " << a;
  }
}

TEST(Variant, ComputesInTheCommonType) {
  ObjectLeakCheck leaks;
  // Operations whose names end in Right take their operands the other way round: 1 and "2" give
  // "12" with VariantAdd and "21" with VariantAddRight. Integer results wrap, as INT32_MAX + 1
  // does. Integer division cuts a Double operand first, so -7 by 2.9 is -7 by 2, or -3, and the
  // amount 7.9 by 2 gives 3. And and Or accept null and objects as truth values, where XOr refuses
  // an object.
  struct {
    Ref<> a;
    RuntimeObject* (*operation)(RuntimeObject*, RuntimeObject*);
    Ref<> b;
    std::string expected;
  } cases[] = {
      {V(INT32_MAX), VariantAdd, V(1), "Int32 -2147483648"},
      {V(1), VariantAdd, V(0.5f), "Double 1.5"},
      {V(1), VariantAdd, V("2"), "String 12"},
      {V(1), VariantAddRight, CString("2"), "String 21"},
      {NewDate(10), VariantAdd, V(5), "Int64 15"},
      {Ptr(kHighAddress), VariantAdd, V(-1), "Ptr 7F0000000FFF"},
      {V(true), VariantAdd, V(true), kMismatch},
      {NewDate(10), VariantSubtract, NewDate(8), "Double 2.0"},
      {V("5"), VariantSubtractRight, V("7"), "Double 2.0"},
      {Currency(5000), VariantSubtract, V(2), "Currency -1.5"},
      {Currency(15000), VariantMultiply, V(3), "Currency 4.5"},
      {V(1.5f), VariantMultiply, V(2.0f), "Single 3.0"},
      {V(INT64_MIN), VariantMultiply, V(-1), "Int64 -9223372036854775808"},
      {V(7), VariantDivide, V(2), "Double 3.5"},
      {V(0), VariantDivideRight, V(1), "Double Inf"},
      {Currency(10000), VariantDivide, Currency(30000), "Currency 0.3333"},
      {V(-7), VariantIntegerDivide, V(2.9), "Int32 -3"},
      {V(-1), VariantIntegerDivideRight, V(INT32_MIN), "Int32 -2147483648"},
      {Currency(79000), VariantIntegerDivide, V(2), "Int64 3"},
      {V(-7), VariantModulo, V(2), "Int32 -1"},
      {V(2), VariantModuloRight, Currency(79000), "Int32 1"},
      {V(2), VariantPower, V(10), "Int32 1024"},
      {V(40), VariantPowerRight, V(int64_t{2}), "Int64 1099511627776"},
      {Currency(1), VariantPower, Currency(1), kMismatch},
      {V(12), VariantAnd, V(10), "Int32 8"},
      {V(12), VariantXOr, V(int64_t{10}), "Int64 6"},
      {V(12), VariantOr, V(0.0f), "Boolean True"},
      {V(true), VariantAnd, nullptr, "Boolean False"},
      {V(true), VariantOr, NewObject(), "Boolean True"},
      {V(false), VariantAnd, NewObject(), "Boolean False"},
      {V(true), VariantXOr, NewObject(), kMismatch},
  };
  for (auto& it : cases) {
    EXPECT_EQ(Outcome([&] { return it.operation(it.a.get(), it.b.get()); }), it.expected) << "case " << &it - cases;
  }
  for (auto operation : {VariantAdd, VariantSubtract, VariantMultiply, VariantDivide, VariantIntegerDivide,
                         VariantModulo, VariantPower}) {
    EXPECT_EQ(Outcome([&] { return operation(V(1).get(), nullptr); }), "NilObjectException");
  }
  // By zero only the kind of the result is fixed, so its value is not compared.
  EXPECT_EQ(VarType(Adopt(VariantModulo(V(1).get(), V(0).get())).get()), kTypeInteger);

  // Neither lambda captures anything, which lets both serve as the read function of a TextCase.
  auto negated = [](RuntimeObject* variant) { return Outcome([&] { return VariantNegate(variant); }); };
  auto inverted = [](RuntimeObject* variant) { return Outcome([&] { return VariantNot(variant); }); };
  Check({{V(INT32_MIN), negated, "Int32 -2147483648"},
         {Currency(1), negated, "Currency -0.0001"},
         {V("2"), negated, "Double -2.0"},
         {Ptr(1), negated, kMismatch},
         {V(5), inverted, "Int32 -6"},
         {V(int64_t{0}), inverted, "Int64 -1"},
         {nullptr, inverted, "Boolean True"}});
}

// The same value in an instance of a subclass of its box's class, which the operators read the long way round.
Ref<> Twin(RuntimeObject* box) {
  if (!box) return nullptr;
  // One subclass for each box class, built at first use and kept for the life of the process.
  static std::map<RuntimeClass*, RuntimeClass*> twins;
  RuntimeClass*& twin = twins[box->classPtr];
  if (!twin) twin = host::ClassBuilder("Twin", box->classPtr).InstanceSize(box->classPtr->instanceSize).Build();
  Ref<> made = Adopt(RuntimeNewObject(twin));
  // Copies what follows the object header, so the twin keeps its own class and count. Nothing is
  // retained on the way, so this fits boxes of plain values and not one that holds a reference,
  // such as a String box.
  std::memcpy(made.get() + 1, box + 1, box->classPtr->instanceSize - sizeof(RuntimeObject));
  return made;
}

// The number boxes, among others, computed on the short way, the long way round, and with a tracer attached, which
// refuses the boxes made without a call: the results agree in kind and value. A quotient by zero is any number, of the
// same kind.
TEST(Variant, ComputeNumberBoxesAsAnyOtherNumbers) {
  ObjectLeakCheck leaks;
  // Values at the borders of the short way: 2^31 just leaves Int32, INT64_MIN by -1 overflows, and
  // -0.0, NaN and infinity need real arithmetic. The null tries a missing operand on either side.
  Ref<> numbers[] = {V(0),          V(-7),
                     V(-1),         V(1),
                     V(INT32_MAX),  V(INT32_MIN),
                     V(int64_t{3}), V(INT64_MAX),
                     V(INT64_MIN),  V(int64_t{1} << 31),
                     V(2.5),        V(-0.0),
                     V(1e300),      V(NAN),
                     V(-INFINITY),  V(double{INT32_MAX} + 2),
                     V(int64_t{0}), V(0.0),
                     V(1.5f),       Currency(2'5000),
                     V(true),       nullptr};
  using Operation = RuntimeObject* (*)(RuntimeObject*, RuntimeObject*);
  for (auto& a : numbers) {
    if (!a) continue;
    Ref<> twin = Twin(a.get());
    EXPECT_EQ(VariantToInt32(a.get()), VariantToInt32(twin.get())) << Shown(a);
    EXPECT_EQ(VariantToInt64(a.get()), VariantToInt64(twin.get())) << Shown(a);
    double real = VariantToDouble(a.get()), twinReal = VariantToDouble(twin.get());
    EXPECT_TRUE(real == twinReal || (std::isnan(real) && std::isnan(twinReal))) << Shown(a);
  }
  // The word before the first space, such as "Int32"; an exception's name has no space and is kept
  // whole.
  auto kind = [](const std::string& outcome) { return outcome.substr(0, outcome.find(' ')); };
  for (Operation operation :
       {VariantAdd, VariantSubtract, VariantMultiply, VariantIntegerDivide, VariantModulo, VariantSubtractRight}) {
    bool divides = operation == VariantIntegerDivide || operation == VariantModulo;
    for (auto& a : numbers) {
      for (auto& b : numbers) {
        std::string shown = Shown(a) + ", " + Shown(b);
        std::string outcome = Outcome([&] { return operation(a.get(), b.get()); });
        std::string twins = Outcome([&] { return operation(Twin(a.get()).get(), Twin(b.get()).get()); });
        std::string traced;
        {
          // The braces detach the tracer before the comparisons further down.
          TracerAttached tracer;
          traced = Outcome([&] { return operation(a.get(), b.get()); });
        }
        // Either reading may be zero alone: the low 32 bits of INT64_MIN are all clear, so as an
        // Int32 it is 0. A null operand also converts to 0 but is kept out of this branch, because
        // its outcome has to match in full.
        if (divides && b && (VariantToInt32(b.get()) == 0 || VariantToInt64(b.get()) == 0)) {
          EXPECT_EQ(kind(outcome), kind(twins)) << shown;
          EXPECT_EQ(kind(outcome), kind(traced)) << shown;
          continue;
        }
        EXPECT_EQ(outcome, twins) << shown;
        EXPECT_EQ(outcome, traced) << shown;
        EXPECT_EQ(VariantCompare(a.get(), b.get()), VariantCompare(Twin(a.get()).get(), Twin(b.get()).get())) << shown;
        EXPECT_EQ(VariantEqual(a.get(), b.get()), VariantEqual(Twin(a.get()).get(), Twin(b.get()).get())) << shown;
      }
    }
  }
}

// A program may make a box class larger, or give it a constructor, after boxes were made: the operators then make their
// results the long way, in the class as the program left it, and compute as before.
TEST(Variant, ComputeAlikeInBoxClassesThatAProgramChanged) {
  ObjectLeakCheck leaks;
  // Made before any class is changed, so these operands keep their old size and were never
  // constructed.
  Ref<> numbers[] = {V(3), V(-1), V(0), V(INT32_MIN), V(int64_t{5}), V(INT64_MAX), V(int64_t{0}), V(2.5), V(-0.0)};
  using Operation = RuntimeObject* (*)(RuntimeObject*, RuntimeObject*);
  const Operation operations[] = {VariantAdd, VariantSubtract, VariantMultiply, VariantIntegerDivide, VariantModulo};
  auto outcomes = [&] {
    std::vector<std::string> all;
    for (Operation operation : operations) {
      bool divides = operation == VariantIntegerDivide || operation == VariantModulo;
      for (auto& a : numbers) {
        for (auto& b : numbers) {
          std::string outcome = Outcome([&] { return operation(a.get(), b.get()); });
          // A quotient by zero is any number, of its kind.
          if (divides && VariantToInt64(b.get()) == 0) outcome.resize(outcome.find(' '));
          all.push_back(Shown(a) + ", " + Shown(b) + ": " + outcome);
        }
      }
    }
    return all;
  };
  // Taken while the classes are untouched; both passes below are measured against it.
  std::vector<std::string> expected = outcomes();
  RuntimeClass* boxClasses[] = {RuntimeClassOf(V(1).get()), RuntimeClassOf(V(int64_t{1}).get()),
                                RuntimeClassOf(V(1.0).get())};
  // Static, because the constructor hook is a lambda without captures and can reach nothing local.
  static int32_t made;
  for (bool larger : {true, false}) {
    for (RuntimeClass* boxClass : boxClasses) {
      if (larger) {
        // Objects made from here on are 16 bytes longer than the operands, so a result made at a
        // fixed size would be too short.
        boxClass->instanceSize += 16;
      } else {
        boxClass->constructor = +[](RuntimeObject*) { ++made; };
      }
    }
    made = 0;
    EXPECT_EQ(outcomes(), expected) << (larger ? "larger" : "constructed");
    if (!larger) {
      // Each outcome makes one result box, and nothing else may box a number after `made` is
      // reset: five operations on nine by nine operands run 405 constructors.
      EXPECT_EQ(made, std::ssize(expected));
    }
    // A result has the room of its class, cleared, where a program keeps what it added.
    for (auto& number : {numbers[0], numbers[4], numbers[7]}) {
      if (!larger) continue;
      // Entries 0, 4 and 7 are an Int32, an Int64 and a Double, so each changed class gives one
      // sum.
      auto sum = Adopt(VariantAdd(number.get(), number.get()));
      auto* added = reinterpret_cast<const uint8_t*>(sum.get()) + sum->classPtr->instanceSize - 16;
      EXPECT_EQ(std::count(added, added + 16, 0), 16) << Shown(sum);
    }
    // Undone at the end of each pass, so that the second sees constructors at the normal size and
    // later tests find the classes as they were.
    for (RuntimeClass* boxClass : boxClasses) {
      if (larger) boxClass->instanceSize -= 16;
      boxClass->constructor = nullptr;
    }
  }
}

TEST(Variant, ComparesInTheCommonType) {
  Ref<> object = NewObject(), array = NewArray(kArrayInteger);
  // NaN ranks equal to whatever it meets, and false comes after true. Unsigned values are read as
  // signed, so UINT32_MAX comes before 0. A String on one side makes both text, and "10" sorts
  // before "9". The amount INT64_MAX is 922337203685477.5807, just above the whole number it is
  // compared with.
  struct {
    Ref<> a, b;
    int32_t order;
  } cases[] = {
      {nullptr, nullptr, 0},
      {nullptr, V(0), 1},
      {V(INT32_MAX), V(-1), 1},
      {V(UINT32_MAX), V(0u), -1},
      {V(int64_t{1} << 32), V(0), 1},
      {V(5), V(5.0), 0},
      {V(10), V("9"), -1},
      {V("abc"), WString(L"ABC"), 0},
      {V(NAN), V(1), 0},
      // Every number kind at its extremes, where a difference of the values would wrap or lose its sign.
      {V(NAN), V(NAN), 0},
      {V(-0.0), V(0.0), 0},
      {V(-INFINITY), V(1e300), -1},
      {V(1.5f), V(1.5), 0},
      {V(-1.5f), V(0.0f), -1},
      {V(INT32_MIN), V(INT32_MAX), -1},
      {V(INT64_MIN), V(INT64_MAX), -1},
      {V(INT64_MIN), V(0), -1},
      {V(INT64_MAX), V(INT64_MAX), 0},
      {Currency(INT64_MIN), Currency(INT64_MAX), -1},
      {Currency(INT64_MAX), Currency(INT64_MAX), 0},
      {V(false), V(true), 1},
      {Currency(10001), V(1), 1},
      // Numbers that no amount reaches, which read as amounts would wrap around.
      {V(int64_t{1'000'000'000'000'000}), Currency(0), 1},
      {V(INT64_MIN), Currency(INT64_MIN), -1},
      {V(UINT64_MAX), Currency(0), -1},  // as the Long order reads it, -1
      {V(-1e20f), Currency(INT64_MIN), -1},
      {V(int64_t{922'337'203'685'477}), Currency(INT64_MAX), -1},
      {NewDate(1), NewDate(2), -1},
      {Ptr(kHighAddress), Ptr(0x1000), 1},
      {WindowPtr(0x10000'00000000), WindowPtr(1), 1},  // their hashes are equal
      {Color(0x7FFF), Currency(0x8000), 1},            // the difference of their hashes would wrap
      {object, object, 0},
      {array, array, 0},
  };
  for (auto& it : cases) {
    EXPECT_EQ(VariantCompare(it.a.get(), it.b.get()), it.order) << "case " << &it - cases;
    // Swapping the operands must flip the sign, which also holds the cases of 0 to being equal
    // both ways.
    EXPECT_EQ(VariantCompare(it.b.get(), it.a.get()), -it.order) << "case " << &it - cases;
  }
  EXPECT_FALSE(VariantEqual(object.get(), NewObject().get()));
  EXPECT_FALSE(VariantEqual(array.get(), NewArray(kArrayInteger).get()));

  auto structure = StructureVariant("Point", "xy");
  // Starts as true, so the check below shows that the call also returned false after raising, even
  // for a structure compared with itself.
  bool equal = true;
  EXPECT_EQ(Raised([&] { equal = VariantEqual(structure.get(), structure.get()); }), kMismatch);
  EXPECT_FALSE(equal);
}

}  // namespace
}  // namespace duzevu
