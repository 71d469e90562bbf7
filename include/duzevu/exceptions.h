// Language exceptions.
//
// Raising walks the frame pointers up to the first frame with a handler, rewrites the return address that leads into
// that frame, and then returns normally. Every frame in between must return at once; the last of them lands in the
// handler. So all code on the stack needs -fno-omit-frame-pointer -fno-optimize-sibling-calls -fcf-protection=none.
//
// A function announces its handlers by a registered DWARF frame description, or by markers in its code. A marker is a
// 5-byte jump over a 32-bit code. A handler's marker goes on with two unused bytes and a signed 16-bit offset from the
// frame pointer, where the handler receives the exception with one reference (0: nowhere); its code follows.

#ifndef DUZEVU_EXCEPTIONS_H
#define DUZEVU_EXCEPTIONS_H

#include "duzevu/arrays.h"

enum { kMarkerHandler = 0x411, kMarkerTryStart = 0x412, kMarkerTryEnd = 0x413 };

// A program's own exception classes add their fields after these.
DUZEVU_BEGIN_RECORD(RuntimeExceptionObject, RuntimeObject)
  int32_t ErrorNumber;
  stringStorage* Message;
  RuntimeArray* Stack;  // the names of the raiser's callers, innermost first
DUZEVU_END_RECORD

DUZEVU_BEGIN_RECORD(ObjCExceptionObject, RuntimeExceptionObject)
  void* foreignException;  // opaque
DUZEVU_END_RECORD

// Fills the exception's Stack and sends it to a handler, or else to RuntimeUnhandledException. Nil does nothing.
DUZEVU_API void RuntimeRaiseException(RuntimeObject* exception);
// The same, keeping the Stack of the first raise.
DUZEVU_API void RuntimeReraiseException(RuntimeObject* exception);
// For a DWARF landing pad: the exception that led to it. It can be taken once.
DUZEVU_API RuntimeObject* TakeCurrentException(void);
// Hands an exception that nothing catches to the application. Unless that ends the program, tells whether it is dealt
// with.
DUZEVU_API uint8_t RuntimeUnhandledException(RuntimeObject* exception);

// Announce and withdraw a function's frame description entry, which stays the caller's.
DUZEVU_API void RegisterFDE(const void* fde);
DUZEVU_API void UnregisterFDE(const void* fde);

// Raise a new exception of a class.
DUZEVU_API void RaiseExceptionClass(RuntimeClass* exceptionClass);
DUZEVU_API void RaiseNilObjectException(void);
DUZEVU_API void RaiseIllegalCastException(void);
DUZEVU_API void RaiseOutOfBoundsException(void);
DUZEVU_API void RuntimeRaiseFunctionNotFoundException(stringStorage* function, stringStorage* library);
DUZEVU_API void RaiseObjCException(void* foreignException);

// The hooks and the Stack method of the classes RuntimeException and ObjCException.
DUZEVU_API void RuntimeExceptionInitializer(RuntimeExceptionObject* self);
DUZEVU_API void RuntimeExceptionFinalizer(RuntimeExceptionObject* self);
DUZEVU_API RuntimeArray* RuntimeExceptionStack(RuntimeExceptionObject* self);
DUZEVU_API void ObjCExceptionFinalizer(ObjCExceptionObject* self);

#endif
