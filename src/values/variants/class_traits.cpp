/*
 * Works out what a run-time class offers variants and remembers it by class pointer. A look-up
 * tries a small table of recent classes first, then a map, and only when both miss walks the
 * class's method rows. The table points at the map's records, so both forget a class when it is
 * destroyed.
 */
#include "values/variants/class_traits.h"

#include "base/int_map.h"
#include "base/placement.h"
#include "core/definitions/registry.h"
#include "core/objects/classes.h"
#include "text/byte_compare.h"
#include "values/dates/date.h"
#include "values/variants/variant.h"

namespace duzevu {
namespace {

// A signature may spell three of the types in two ways.
constexpr std::pair<std::string_view, ConversionTarget> kResultCodes[] = {
    {"i4", kToInt32},
    {"u4", kToUInt32},
    {"i8", kToInt64},
    {"u8", kToUInt64},
    {"f4", kToSingle},
    {"f8", kToDouble},
    {"b", kToBoolean},
    {"c", kToColor},
    {"s", kToString},
    {"e", kToCurrency},
    {"p", kToPtr},
    {"z", kToCString},
    {"?<CString>", kToCString},
    {"l", kToPString},
    {"?<PString>", kToPString},
    {"w", kToWindowPtr},
    {"?<WindowPtr>", kToWindowPtr},
    {"?<WString>", kToWString},
    {"?<CFStringRef>", kToCFStringRef},
    {"?<OSType>", kToOSType},
};

// Takes the text between the first two percent signs, so "%i4%x" yields "i4". Without any, find
// gives npos, adding 1 wraps to 0, and the whole signature is compared.
bool Returns(const RuntimeMethod& method, std::string_view code) {
  std::string_view signature = BytesOf(method.signature);
  signature.remove_prefix(signature.find('%') + 1);
  return EqualIgnoringASCIICase(signature.substr(0, signature.find('%')), code);
}

VariantType TypeOfInstance(RuntimeObject* object) {
// ObjectIsa also accepts subclasses, so a class derived from a box gets that box's type.
#define TRY_BOX(Kind, type, TARGETS) \
  if (ObjectIsa(object, Variant##Kind##Class())) return type;
  DUZEVU_BOXES(TRY_BOX)
  return ObjectIsa(object, DateClass()) ? kTypeDate : kTypeObject;
}

// Of several methods that fit, the first counts.
ClassTraits Examine(RuntimeObject* object) {
  // The members left out start null, which the tests below read as not yet found.
  ClassTraits traits = {TypeOfInstance(object)};
  for (const RuntimeMethod& method : RowsOf(object->classPtr->methods)) {
    string name = method.name;
    if (!traits.hash && name.Matches("Operator_Hash") && Returns(method, "i4")) traits.hash = method.code;
    if (!name.Matches("Operator_Convert")) continue;
    for (auto [code, target] : kResultCodes) {
      if (!traits.converters[target] && Returns(method, code)) traits.converters[target] = method.code;
    }
  }
  return traits;
}

Immortal<IntMap<ClassTraits>> sTraits;

// In front of the map, which would cost a division for each look-up.
struct Recent {
  RuntimeClass* objectClass;
  const ClassTraits* traits;
};

Recent& RecentFor(RuntimeClass* objectClass) {
  constexpr int kBits = 8;
  constexpr uint64_t kGoldenRatio = 0x9E3779B97F4A7C15;
  DUZEVU_SPARSE_STATIC static Recent slots[1 << kBits];
  // The product's top 8 bits pick a slot from 0 to 255, since an aligned pointer's low bits hardly
  // vary.
  return slots[reinterpret_cast<uintptr_t>(objectClass) * kGoldenRatio >> (64 - kBits)];
}

// Otherwise a new class at the same address would inherit these traits. Emptying a slot that
// another class holds costs that class only a map look-up.
const ClassDestructionObserver kForgetClass([](RuntimeClass* doomed) {
  RecentFor(doomed) = {};
  sTraits->RemoveEntry(doomed);
});

[[gnu::noinline]] const ClassTraits* FindOrExamine(RuntimeObject* object) {
  if (!sTraits->GetEntry(object->classPtr)) sTraits->AddEntry(object->classPtr, Examine(object));
  return sTraits->GetEntry(object->classPtr);
}

}  // namespace

const ClassTraits& TraitsOf(RuntimeObject* object) {
  Recent& recent = RecentFor(object->classPtr);
  // Classes that share a slot displace each other here, but their records stay in the map.
  if (recent.objectClass != object->classPtr) recent = {object->classPtr, FindOrExamine(object)};
  return *recent.traits;
}

}  // namespace duzevu
