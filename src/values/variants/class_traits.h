// What variants need to know of a run-time class. Every conversion, operator and Dictionary access asks for it, so it
// is worked out once for each class.

#pragma once

#include <array>

#include "duzevu/variants.h"

namespace duzevu {

#define DUZEVU_NAME_TARGET(Target, Type) kTo##Target,
enum ConversionTarget { DUZEVU_VARIANT_VALUES(DUZEVU_NAME_TARGET) kConversionTargetCount };

struct ClassTraits {
  VariantType type;                                            // kTypeObject for arrays too
  RuntimeCode hash;                                            // Operator_Hash, or null
  std::array<RuntimeCode, kConversionTargetCount> converters;  // each Operator_Convert, or null
};

// The object is not Nil. The record lives as long as its class.
const ClassTraits& TraitsOf(RuntimeObject* object);

}  // namespace duzevu
