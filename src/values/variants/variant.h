// Variants for the library's own code. Boxing, unboxing and the operators are in duzevu/variants.h.

#pragma once

#include <optional>

#include "core/objects/ref.h"
#include "duzevu/variant_boxes.h"

namespace duzevu {

// The type "Variant" of class rows.
ObjectDefinition* VariantClass();

// VariantInt32Class and its like.
#define DUZEVU_DECLARE_BOX_CLASS(Kind, type, TARGETS) ObjectDefinition* Variant##Kind##Class();
DUZEVU_BOXES(DUZEVU_DECLARE_BOX_CLASS)
void RegisterVariantClasses();

namespace VariantObject {

inline constexpr int32_t kNoCommonType = -1;

// The type to which an operator brings operands of these two, neither of which is kTypeNil.
int32_t ComputeCommonType(int32_t a, int32_t b);

}  // namespace VariantObject

// Whether the type is String or one of the pointers to text.
constexpr bool IsTextType(int32_t type) {
  return type == kTypeString || (type >= kTypeCString && type <= kTypeCFStringRef);
}

// Where the library's own String class is kept, which is null until made and again once gone. Until the box classes
// are registered it points at a null class, which no object has.
[[gnu::visibility("hidden")]] extern RuntimeClass* const* gStringBoxClass;

// Whether the variant is a box of the library's own String class. Two of them compare by their texts alone, which runs
// no program code.
inline bool IsStringBox(const RuntimeObject* variant) { return variant && variant->classPtr == *gStringBoxClass; }
// VariantCompare of two such boxes.
int32_t CompareStringBoxes(RuntimeObject* a, RuntimeObject* b);

// VariantCompare, but nothing after raising, so that a failure cannot be taken for "equal".
std::optional<int32_t> CompareVariants(RuntimeObject* a, RuntimeObject* b);

}  // namespace duzevu
