#include "core/exceptions/exception_classes.h"

#include <algorithm>

#include "core/arrays/arrays.h"
#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "core/objects/classes.h"

namespace duzevu {
namespace {

// The run-time classes of the exceptions that are raised without a look-up.
enum Slot { kGeneric, kNilObject, kIllegalCast, kOutOfBounds, kFunctionNotFound, kObjC, kSlotCount };
RuntimeClass* sSlots[kSlotCount];

const ClassDestructionObserver kForgetClass([](RuntimeClass* doomed) {
  std::ranges::replace(sSlots, doomed, nullptr);
});

void FillSlot(Slot slot, ObjectDefinition* definition) {
  sSlots[slot] = LookupObjectDefinition(definition);
  Require(sSlots[slot] || slot == kGeneric || slot == kFunctionNotFound, "exc");
}

template <class Exception = RuntimeExceptionObject>
Ref<Exception> NewException(RuntimeClass* exceptionClass) {
  Require(exceptionClass, "exclass");
  if (!HasRoomFor(exceptionClass, sizeof(Exception))) return nullptr;
  return Adopt(static_cast<Exception*>(RuntimeNewObject(exceptionClass)));
}

// Nil means that making the exception has raised another.
void RaiseWithMessage(const Ref<RuntimeExceptionObject>& exception, const string& message, int32_t errorNumber) {
  if (!exception) return;
  RuntimeUnlockString(std::exchange(exception->Message, message.ExtractStringStorage()));
  exception->ErrorNumber = errorNumber;
  RuntimeRaiseException(exception.get());
}

using ExceptionTable = ClassTable<RuntimeExceptionObject>;

void DescribeFailure(ExceptionTable& table) { table.Definition()->isFailure = true; }

template <Slot slot>
void DescribeSlotted(ExceptionTable& table) {
  DescribeFailure(table);
  FillSlot(slot, table.Definition());
}

// EndException and ThreadEndException end something on purpose.
void DescribeEnding(ExceptionTable&) {}

}  // namespace

ObjectDefinition* RuntimeExceptionClass() {
  return DefineClass<RuntimeExceptionObject>("RuntimeException", [](ExceptionTable& table) {
    table.Initializer(LINK(RuntimeExceptionInitializer));
    table.Finalizer(LINK(RuntimeExceptionFinalizer));
    table.Function("Stack", ArrayOf(stringType), LINK(RuntimeExceptionStack));
    table.Field("Message", stringType, &RuntimeExceptionObject::Message);
    table.Field("ErrorNumber", integerType, &RuntimeExceptionObject::ErrorNumber);
    DescribeSlotted<kGeneric>(table);
  });
}

ObjectDefinition* ObjCExceptionClass() {
  return DefineClass<ObjCExceptionObject>("ObjCException", RuntimeExceptionClass, [](auto& table) {
    table.Finalizer(LINK(ObjCExceptionFinalizer));
    table.Definition()->isFailure = true;
    FillSlot(kObjC, table.Definition());
  });
}

#define EXCEPTION_CLASS(function, name, describe)                                                                  \
  ObjectDefinition* function() {                                                                                   \
    return DefineClass<RuntimeExceptionObject>(name, RuntimeExceptionClass, [](auto& table) { describe(table); }); \
  }

EXCEPTION_CLASS(NilObjectExceptionClass, "NilObjectException", DescribeSlotted<kNilObject>)
EXCEPTION_CLASS(NoOpenTransportClass, "NoOpenTransportException", DescribeFailure)
EXCEPTION_CLASS(RegistryAccessErrorExceptionClass, "RegistryAccessErrorException", DescribeFailure)
EXCEPTION_CLASS(SystemServiceNotAvailableExceptionClass, "ServiceNotAvailableException", DescribeFailure)
EXCEPTION_CLASS(IllegalCastExceptionClass, "IllegalCastException", DescribeSlotted<kIllegalCast>)
EXCEPTION_CLASS(InvalidParentExceptionClass, "InvalidParentException", DescribeFailure)
EXCEPTION_CLASS(StackOverflowExceptionClass, "StackOverflowException", DescribeFailure)
EXCEPTION_CLASS(TypeMismatchExceptionClass, "TypeMismatchException", DescribeFailure)
EXCEPTION_CLASS(OutOfBoundsExceptionClass, "OutOfBoundsException", DescribeSlotted<kOutOfBounds>)
EXCEPTION_CLASS(OutOfMemoryExceptionClass, "OutOfMemoryException", DescribeFailure)
EXCEPTION_CLASS(KeyNotFoundExceptionClass, "KeyNotFoundException", DescribeFailure)
EXCEPTION_CLASS(EndExceptionClass, "EndException", DescribeEnding)
EXCEPTION_CLASS(UnsupportedFormatExceptionClass, "UnsupportedFormatException", DescribeFailure)
EXCEPTION_CLASS(KeyChainExceptionClass, "KeyChainException", DescribeFailure)
EXCEPTION_CLASS(OLEExceptionClass, "OLEException", DescribeFailure)
EXCEPTION_CLASS(FunctionNotFoundExceptionClass, "FunctionNotFoundException", DescribeSlotted<kFunctionNotFound>)
EXCEPTION_CLASS(IllegalLockingException, "IllegalLockingException", DescribeFailure)
EXCEPTION_CLASS(ThreadRunningExceptionClass, "ThreadAlreadyRunningException", DescribeFailure)
EXCEPTION_CLASS(ThreadEndExceptionClass, "ThreadEndException", DescribeEnding)

void AddRuntimeExceptions() {
  for (DefinitionFunction definition : {RuntimeExceptionClass,
                                        NilObjectExceptionClass,
                                        NoOpenTransportClass,
                                        RegistryAccessErrorExceptionClass,
                                        SystemServiceNotAvailableExceptionClass,
                                        IllegalCastExceptionClass,
                                        InvalidParentExceptionClass,
                                        StackOverflowExceptionClass,
                                        TypeMismatchExceptionClass,
                                        OutOfBoundsExceptionClass,
                                        OutOfMemoryExceptionClass,
                                        KeyNotFoundExceptionClass,
                                        EndExceptionClass,
                                        UnsupportedFormatExceptionClass,
                                        KeyChainExceptionClass,
                                        OLEExceptionClass,
                                        FunctionNotFoundExceptionClass,
                                        IllegalLockingException,
                                        ThreadRunningExceptionClass,
                                        ThreadEndExceptionClass,
                                        ObjCExceptionClass}) {
    // Describing an exception class fills the slot of its run-time class, which must be there by now, so these are
    // described at start-up rather than when first asked for.
    addIntrinsicClass(definition());
  }
}

void RaiseExceptionClass(ObjectDefinition* exceptionClass) { RuntimeRaiseException(NewInstance(exceptionClass).get()); }

void RaiseExceptionClassWMessage(ObjectDefinition* exceptionClass, const string& message, int32_t errorNumber) {
  RaiseWithMessage(NewInstance<RuntimeExceptionObject>(exceptionClass), message, errorNumber);
}

}  // namespace duzevu

using namespace duzevu;

void RaiseExceptionClass(RuntimeClass* exceptionClass) { RuntimeRaiseException(NewException(exceptionClass).get()); }

void RaiseNilObjectException() { RaiseExceptionClass(sSlots[kNilObject]); }

void RaiseIllegalCastException() { RaiseExceptionClass(sSlots[kIllegalCast]); }

void RaiseOutOfBoundsException() { RaiseExceptionClass(sSlots[kOutOfBounds]); }

void RuntimeRaiseFunctionNotFoundException(stringStorage* function, stringStorage* library) {
  RaiseWithMessage(NewException(sSlots[kFunctionNotFound]), "Could not load " + string(function) + " from " + library,
                   0);
}

void RaiseObjCException(void* foreignException) {
  auto exception = NewException<ObjCExceptionObject>(sSlots[kObjC]);
  if (exception) exception->foreignException = foreignException;
  RuntimeRaiseException(exception.get());
}

void RuntimeExceptionInitializer(RuntimeExceptionObject* self) { self->Stack = NewArray(kArrayString).Detach(); }

// Compiled code lays out the record and its subclasses' fields after it, so its fields stay C types counted by hand.
void RuntimeExceptionFinalizer(RuntimeExceptionObject* self) {
  RuntimeUnlockString(std::exchange(self->Message, nullptr));
  RuntimeUnlockArray(std::exchange(self->Stack, nullptr));
}

RuntimeArray* RuntimeExceptionStack(RuntimeExceptionObject* self) { return Retained(self->Stack); }

void ObjCExceptionFinalizer(ObjCExceptionObject* self) { self->foreignException = nullptr; }
