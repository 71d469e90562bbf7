// The 50 tables of array operations.

#pragma once

#include "duzevu/arrays.h"

namespace duzevu {

// The table for one, two or more dimensions of an element type; null for Structure and for what is no element type.
const RuntimeArrayOps* PlainArrayOps(int32_t elementType, int32_t dimensions);

// When releasing the array's elements runs no program code (a plain array of anything but objects and variants), does
// what its finalizer would and is true; for any other array does nothing and is false. It takes the array as an object,
// so that releasing one takes no call on the way.
bool ReleaseArrayWithoutCode(RuntimeObject* object);

extern const RuntimeArrayOps kStructureArrayOps;
extern const RuntimeArrayOps kCastWrapperOps;

}  // namespace duzevu
