// The common type of two variants, and their order.

#include <algorithm>
#include <array>
#include <tuple>

#include "core/arrays/arrays.h"
#include "duzevu/string_functions.h"
#include "values/dates/date.h"
#include "values/variants/conversions.h"
#include "values/variants/number_boxes.h"
#include "values/variants/variant.h"

namespace duzevu {
namespace {

using VariantObject::kNoCommonType;

// The types of the rows and columns below. Two of the numbers, 1 and 17, are reserved: no variant has them.
constexpr int8_t kTableTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 16, 17, 18, 19, 20, 21, 22, 23, 26, 36};
constexpr size_t kTableSize = std::size(kTableTypes);

// Below the diagonal only. Integers widen to Long and Single to Double, Currency absorbs all numbers but Double, and
// String absorbs everything but Object.
// clang-format off
constexpr int8_t kCommonTypes[kTableSize][kTableSize] = {
    //                 1   2   3   4   5   6   7   8   9  11  16  17  18  19  20  21  22  23  26
    /*  1           */ {},
    /*  2 Integer   */ {0},
    /*  3 Long      */ {0,  3},
    /*  4 Single    */ {0,  5,  5},
    /*  5 Double    */ {0,  5,  5,  5},
    /*  6 Currency  */ {0,  6,  6,  6,  5},
    /*  7 Date      */ {0,  3,  3,  5,  5, -1},
    /*  8 String    */ {0,  8,  8,  8,  8,  8,  8},
    /*  9 Object    */ {0, -1, -1, -1, -1, -1,  9, -1},
    /* 11 Boolean   */ {0,  2,  3,  4,  5, -1, -1,  8, -1},
    /* 16 Color     */ {0,  2,  3,  4,  5, -1, -1,  8, -1, 16},
    /* 17           */ {0,  2,  3,  4,  5,  6,  3,  8, -1, 17, 16},
    /* 18 CString   */ {0,  8,  8,  8,  8,  8,  8,  8, -1,  8,  8,  8},
    /* 19 WString   */ {0,  8,  8,  8,  8,  8,  8,  8, -1,  8,  8,  8,  8},
    /* 20 PString   */ {0,  8,  8,  8,  8,  8,  8,  8, -1,  8,  8,  8,  8,  8},
    /* 21 CFString  */ {0,  8,  8,  8,  8,  8,  8,  8, -1,  8,  8,  8,  8,  8,  8},
    /* 22 WindowPtr */ {0, -1, -1, -1, -1, -1, -1,  8, -1, -1, -1, -1, -1, -1, -1, -1},
    /* 23 OSType    */ {0,  2,  3, -1, -1, -1, -1,  8, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    /* 26 Ptr       */ {0, 26,  3, -1, -1, -1, -1,  8, -1, -1, -1, -1, 26, 26, 26, 26, -1, -1},
    /* 36 Structure */ {0, -1, -1, -1, -1, -1, -1,  8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
};
// clang-format on

// -1 for a type without a row.
int RowOf(int32_t type) {
  static constexpr auto kRows = [] {
    std::array<int8_t, kTypeStructure + 1> rows{};
    rows.fill(-1);
    for (size_t row = 0; row < kTableSize; ++row) rows[kTableTypes[row]] = row;
    return rows;
  }();
  return type >= 0 && type < std::ssize(kRows) ? kRows[type] : -1;
}

using Order = std::optional<int32_t>;

// NaN is neither below nor above anything.
// The difference is taken in a byte, which then widens: one instruction less than widening both flags.
constexpr auto kThreeWay = [](auto a, auto b) -> Order {
  return int8_t(int8_t{std::greater()(a, b)} - int8_t{std::less()(a, b)});
};

Order CompareTexts(const string& a, const string& b) { return RuntimeStringCompare(a.get(), b.get()); }

Order CompareHashes(RuntimeObject* a, RuntimeObject* b) {
  int32_t first = VariantHash(a);
  if (ExceptionPending()) return std::nullopt;
  int32_t second = VariantHash(b);
  return ExceptionPending() ? std::nullopt : kThreeWay(first, second);
}

// A hash is narrower than a pointer, so equal hashes do not settle it.
Order CompareWindowPtrs(RuntimeObject* a, RuntimeObject* b) {
  Order order = CompareHashes(a, b);
  return order == 0 ? WithValues(a, b, ConvertObjectToWindowPtr, kThreeWay) : order;
}

// Whether the number, which the Currency order reads as an amount, lies above (1) or below (-1) every amount, where
// reading it as one would wrap it around; 0 for a number that an amount holds. A Long is read as its own order reads
// it, so that the orders agree.
int BeyondEveryAmount(RuntimeObject* number) {
  constexpr int64_t kLargestWhole = INT64_MAX / 10000;
  // No Single lies so near the largest amount that the rounding of this Double could matter.
  constexpr double kLargestAmount = 922337203685477.5807;
  int64_t whole = 0;
  double real = 0;
  switch (VarType(number)) {
    case kTypeLong:
      if (!ConvertObjectToInt64(number, &whole)) return 0;
      return whole > kLargestWhole ? 1 : whole < -kLargestWhole ? -1 : 0;
    case kTypeSingle:
      if (!ConvertObjectToDouble(number, &real)) return 0;
      return real > kLargestAmount ? 1 : real < -kLargestAmount ? -1 : 0;
    default: return 0;
  }
}

// An integer or a Single beside a Currency, both read as amounts; one beyond every amount is above or below them all.
Order CompareAmounts(RuntimeObject* a, RuntimeObject* b) {
  int first = BeyondEveryAmount(a);
  if (ExceptionPending()) return std::nullopt;
  int second = BeyondEveryAmount(b);
  if (ExceptionPending()) return std::nullopt;
  if (first || second) return kThreeWay(first, second);
  return WithValues(a, b, ConvertObjectToCurrency, kThreeWay);
}

}  // namespace

int32_t CompareStringBoxes(RuntimeObject* a, RuntimeObject* b) {
  stringStorage* first = static_cast<StringBox*>(a)->value.get();
  stringStorage* second = static_cast<StringBox*>(b)->value.get();
  // The same characters in the same encoding are equal however case is folded; Nil and "" are not the same text.
  if (first && second && first->encoding == second->encoding && BytesOf(first) == BytesOf(second)) return 0;
  return RuntimeStringCompare(first, second);
}

int32_t VariantObject::ComputeCommonType(int32_t a, int32_t b) {
  if (a == b) return a;
  auto [column, row] = std::minmax({RowOf(a), RowOf(b)});
  return column < 0 ? kNoCommonType : kCommonTypes[row][column];
}

namespace {

// The order of two number boxes; `kinds.common` is not kNone.
[[gnu::always_inline]] inline Order CompareNumberBoxes(const NumberOperands& kinds, RuntimeObject* a,
                                                       RuntimeObject* b) {
  switch (kinds.common) {
    case NumberBox::kInt32: return std::apply(kThreeWay, Int32Operands(a, b));
    case NumberBox::kInt64: return std::apply(kThreeWay, Int64Operands(kinds, a, b));
    default: return std::apply(kThreeWay, DoubleOperands(kinds, a, b));
  }
}

}  // namespace

std::optional<int32_t> CompareVariants(RuntimeObject* a, RuntimeObject* b) {
  if (NumberOperands kinds = NumberOperandsOf(a, b); kinds.common != NumberBox::kNone) {
    return CompareNumberBoxes(kinds, a, b);
  }
  if (IsStringBox(a) && IsStringBox(b)) return CompareStringBoxes(a, b);
  int32_t type = VariantCommonType(a, b);
  if (IsTextType(type)) return WithValues(a, b, ConvertObjectToString, CompareTexts);
  switch (type) {
    case kTypeNil: return IsNull(a) - IsNull(b);
    case kTypeInteger:
    case kTypeColor:
    case kTypeOSType: return WithValues(a, b, ConvertObjectToInt32, kThreeWay);
    case kTypeLong:
    case kTypePtr: return WithValues(a, b, ConvertObjectToInt64, kThreeWay);
    case kTypeCurrency: return CompareAmounts(a, b);
    case kTypeSingle: return WithValues(a, b, ConvertObjectToSingle, kThreeWay);
    case kTypeDouble: return WithValues(a, b, ConvertObjectToDouble, kThreeWay);
    case kTypeBoolean: return WithValues(a, b, ConvertObjectToBoolean, [](bool x, bool y) { return kThreeWay(y, x); });
    case kTypeDate: return DateCompare(static_cast<DateObject*>(a), static_cast<DateObject*>(b));
    case kTypeObject: return kThreeWay(a, b);
    case kTypeWindowPtr: return CompareWindowPtrs(a, b);
    case kTypeStructure: RaiseTypeMismatch(); return std::nullopt;
    default: return IsArray(a) && IsArray(b) ? kThreeWay(a, b) : CompareHashes(a, b);
  }
}

}  // namespace duzevu

using namespace duzevu;

int32_t VariantCommonType(RuntimeObject* a, RuntimeObject* b) {
  return a && b ? VariantObject::ComputeCommonType(VarType(a), VarType(b)) : kTypeNil;
}

int32_t VariantCompare(RuntimeObject* a, RuntimeObject* b) {
  if (NumberOperands kinds = NumberOperandsOf(a, b); kinds.common != NumberBox::kNone) {
    return CompareNumberBoxes(kinds, a, b).value_or(0);
  }
  return CompareVariants(a, b).value_or(0);
}

uint8_t VariantEqual(RuntimeObject* a, RuntimeObject* b) {
  if (NumberOperands kinds = NumberOperandsOf(a, b); kinds.common != NumberBox::kNone) {
    return CompareNumberBoxes(kinds, a, b) == 0;
  }
  return CompareVariants(a, b) == 0;
}
