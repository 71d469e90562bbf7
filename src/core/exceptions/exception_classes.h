// RuntimeException, its built-in subclasses, and raising a new one. Every raise returns: see raise.h.

#pragma once

#include <new>

#include "core/exceptions/raise.h"
#include "text/string.h"

namespace duzevu {

void RaiseExceptionClass(ObjectDefinition* exceptionClass);
void RaiseExceptionClassWMessage(ObjectDefinition* exceptionClass, const string& message, int32_t errorNumber = 0);

// Registers the classes below.
void AddRuntimeExceptions();

// The first call of these six records the run-time class, so a program makes those classes before anything else.
ObjectDefinition* RuntimeExceptionClass();
ObjectDefinition* NilObjectExceptionClass();
ObjectDefinition* IllegalCastExceptionClass();
ObjectDefinition* OutOfBoundsExceptionClass();
ObjectDefinition* FunctionNotFoundExceptionClass();
ObjectDefinition* ObjCExceptionClass();

ObjectDefinition* NoOpenTransportClass();
ObjectDefinition* RegistryAccessErrorExceptionClass();
ObjectDefinition* SystemServiceNotAvailableExceptionClass();
ObjectDefinition* InvalidParentExceptionClass();
ObjectDefinition* StackOverflowExceptionClass();
ObjectDefinition* TypeMismatchExceptionClass();
ObjectDefinition* OutOfMemoryExceptionClass();
ObjectDefinition* KeyNotFoundExceptionClass();
ObjectDefinition* EndExceptionClass();
ObjectDefinition* UnsupportedFormatExceptionClass();
ObjectDefinition* KeyChainExceptionClass();
ObjectDefinition* OLEExceptionClass();
ObjectDefinition* IllegalLockingException();
ObjectDefinition* ThreadRunningExceptionClass();
ObjectDefinition* ThreadEndExceptionClass();

// Runs a change that may need more memory than is left, and returns whether it was made. Without the memory it raises
// OutOfMemoryException, and the change is as far as the allocator's failure let it go.
template <class Change>
bool WithMemory(Change change) {
  try {
    change();
    return true;
  } catch (const std::bad_alloc&) {
    RaiseExceptionClass(OutOfMemoryExceptionClass());
    return false;
  }
}

}  // namespace duzevu
