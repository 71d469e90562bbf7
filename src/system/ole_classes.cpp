// OLEObject and OLEParameter. There is no COM here: every call out raises, and the operators work on a held value that
// nothing ever sets.

#include "core/arrays/arrays.h"
#include "core/definitions/class_table.h"
#include "core/exceptions/exception_classes.h"
#include "duzevu/variants.h"
#include "system/unsupported_classes.h"
#include "values/variants/variant.h"

namespace duzevu {

struct OLEParameterData : RuntimeObject {
  uint8_t passByRef;
  uint8_t isArray;
  int32_t position;
  int32_t type;
  // The value goes first, as the members go in the reverse of their order here.
  Ref<RuntimeArray> values;
  Ref<RuntimeObject> value;
};

namespace {

Event<RuntimeObject*(stringStorage*, RuntimeArray*)> sEventTriggered{OLEObjectClass};

constexpr std::pair<const char*, int32_t> kParameterTypes[] = {
    {"ParamTypeNull", 1},          {"ParamTypeSignedChar", 16},    {"ParamTypeChar", 17},
    {"ParamTypeSignedShort", 2},   {"ParamTypeUnsignedShort", 18}, {"ParamTypeSignedLong", 3},
    {"ParamTypeUnsignedLong", 19}, {"ParamTypeSingle", 4},         {"ParamTypeDouble", 5},
    {"ParamTypeSigned64bit", 20},  {"ParamTypeUnsigned64bit", 21}, {"ParamTypeBoolean", 11},
    {"ParamTypeString", 8},
};

RuntimeObject* Held(OLEObjectData* self) { return self->value.get(); }

void AddCallRows(ClassTable<OLEObjectData>& table) {
  auto name = Param("name", stringType);
  auto parameters = Param("parameters", ArrayOf(VariantClass));
  auto value = Param("value", VariantClass);
  table.Function("Invoke", VariantClass, LINK(OLEObjectInvoke), name);
  table.Sub("Invoke", LINK(OLEObjectInvokeNoReturnValue), name);
  table.Function("Invoke", VariantClass, LINK(OLEObjectInvokeWithParams), Param("nameOfFunction", stringType),
                 parameters);
  table.Sub("Invoke", LINK(OLEObjectInvokeWithParamsNoReturnValue), Param("nameOfFunction", stringType), parameters);
  table.Function("Value", VariantClass, LINK(OLEObjectPropertyGetter), LINK(OLEObjectPropertySetter), name);
  table.Sub("Value", LINK(OLEObjectPropertySetterWithValue), name, Param("byvalue", booleanType), value).Assigns();
  table.Sub("Value", LINK(OLEObjectPropertySetterWithParameters), name, parameters, value).Assigns();
  table.Function("ValueArray", VariantClass, LINK(OLEObjectPropertyArrayGetter), name);
  table.Function("ValueArray", VariantClass, LINK(OLEObjectPropertyArrayWithParametersGetter), name, parameters);
  auto member = Param("memberName", stringType);
  auto params = ParamArray("params", VariantClass);
  table.Function("Operator_Lookup", VariantClass, LINK(OLEObjectOperatorLookup), member, params);
  table.Sub("Operator_Lookup", LINK(OLEObjectNoReturnOperatorLookup), member, params);
  table
      .Sub("Operator_Lookup", LINK(OLEObjectOperatorLookupSetterWithParameters), member,
           Param("params", ArrayOf(VariantClass)), value)
      .Assigns();
}

void AddOperatorRows(ClassTable<OLEObjectData>& table) {
  auto other = Param("other", VariantClass);
  table.Function("Operator_Convert", VariantClass, LINK(OLEObjectOperatorConvert));
  table.Function("Operator_Compare", integerType, LINK(OLEObjectOperatorCompare), other);
  table.Function("Operator_Add", VariantClass, LINK(OLEObjectOperatorAdd), other);
  table.Function("Operator_AddRight", VariantClass, LINK(OLEObjectOperatorAddRight), other);
  table.Function("Operator_Subtract", VariantClass, LINK(OLEObjectOperatorSubtract), other);
  table.Function("Operator_SubtractRight", VariantClass, LINK(OLEObjectOperatorSubtractRight), other);
  table.Function("Operator_Multiply", VariantClass, LINK(OLEObjectOperatorMultiply), other);
  table.Function("Operator_MultiplyRight", VariantClass, LINK(OLEObjectOperatorMultiplyRight), other);
  table.Function("Operator_Divide", VariantClass, LINK(OLEObjectOperatorDivide), other);
  table.Function("Operator_DivideRight", VariantClass, LINK(OLEObjectOperatorDivideRight), other);
  table.Function("Operator_IntegerDivide", VariantClass, LINK(OLEObjectOperatorIntegerDivide), other);
  table.Function("Operator_IntegerDivideRight", VariantClass, LINK(OLEObjectOperatorIntegerDivideRight), other);
  table.Function("Operator_Modulo", VariantClass, LINK(OLEObjectOperatorModulo), other);
  table.Function("Operator_ModuloRight", VariantClass, LINK(OLEObjectOperatorModuloRight), other);
  table.Function("Operator_Negate", VariantClass, LINK(OLEObjectOperatorNegate));
  table.Function("Operator_And", VariantClass, LINK(OLEObjectOperatorAnd), other);
  table.Function("Operator_AndRight", VariantClass, LINK(OLEObjectOperatorAnd), other);
  table.Function("Operator_Or", VariantClass, LINK(OLEObjectOperatorOr), other);
  table.Function("Operator_OrRight", VariantClass, LINK(OLEObjectOperatorOr), other);
  table.Function("Operator_Not", VariantClass, LINK(OLEObjectOperatorNot));
}

}  // namespace

ObjectDefinition* OLEObjectClass() {
  return DefineClass<OLEObjectData>("OLEObject", [](auto& table) {
    table.Event(sEventTriggered, "EventTriggered", "eventName as string, parameters() as variant", "variant");
    table.Initializer(LINK(OLEObjectConstructor));
    table.Finalizer(LINK(OLEObjectDestructor));
    table.Sub("OLEObject", LINK(OLEObjectProgramIDConstructor), Param("programID", stringType));
    table.Sub("OLEObject", LINK(OLEObjectNewInstanceConstructor), Param("programID", stringType),
              Param("newInstance", booleanType));
    AddCallRows(table);
    AddOperatorRows(table);
    table.Function("TypeName", stringType, LINK(OLEObjectTypeName));
  });
}

ObjectDefinition* OLEParameterClass() {
  return DefineClass<OLEParameterData>("OLEParameter", [](auto& table) {
    table.Finalizer(LINK(OLEParameterDestructor));
    table.Field("PassByref", booleanType, &OLEParameterData::passByRef);
    table.Field("Position", integerType, &OLEParameterData::position);
    table.Field("Type", integerType, &OLEParameterData::type);
    table.Function("Value", VariantClass, LINK(OLEParameterValueGetter), LINK(OLEParameterValueSetter));
    table.Setter("ValueArray", ArrayOf(VariantClass), LINK(OLEParameterValueArraySetter));
    table.Setter("ValueArray", ArrayOf(VariantClass, 2), LINK(OLEParameterValueArraySetter));
    for (auto [name, value] : kParameterTypes) table.Constant(name, value);
  });
}

RuntimeObject* OLEObjectEventTriggered(OLEObjectData* owner, const string& eventName, RuntimeArray* parameters) {
  return sEventTriggered.Fire(owner, eventName.get(), parameters);
}

}  // namespace duzevu

using namespace duzevu;

void RaiseOLENotSupported() {
  RaiseExceptionClassWMessage(OLEExceptionClass(), "OLE not supported on this platform.", 1);
}

void OLEObjectConstructor(OLEObjectData*) {}

void OLEObjectDestructor(OLEObjectData* self) { DestroyMembersLast(self); }

void OLEObjectProgramIDConstructor(OLEObjectData*, stringStorage*) {}

void OLEObjectNewInstanceConstructor(OLEObjectData*, stringStorage*, uint8_t) {}

RuntimeObject* OLEObjectInvoke(OLEObjectData*, stringStorage*) {
  RaiseOLENotSupported();
  return nullptr;
}

void OLEObjectInvokeNoReturnValue(OLEObjectData*, stringStorage*) { RaiseOLENotSupported(); }

RuntimeObject* OLEObjectInvokeWithParams(OLEObjectData*, stringStorage*, RuntimeArray*) {
  RaiseOLENotSupported();
  return nullptr;
}

void OLEObjectInvokeWithParamsNoReturnValue(OLEObjectData*, stringStorage*, RuntimeArray*) { RaiseOLENotSupported(); }

RuntimeObject* OLEObjectPropertyGetter(OLEObjectData*, stringStorage*) {
  RaiseOLENotSupported();
  return nullptr;
}

void OLEObjectPropertySetter(OLEObjectData*, stringStorage*, RuntimeObject*) { RaiseOLENotSupported(); }

void OLEObjectPropertySetterWithValue(OLEObjectData*, stringStorage*, uint8_t, RuntimeObject*) {
  RaiseOLENotSupported();
}

void OLEObjectPropertySetterWithParameters(OLEObjectData*, stringStorage*, RuntimeArray*, RuntimeObject*) {
  RaiseOLENotSupported();
}

RuntimeObject* OLEObjectPropertyArrayGetter(OLEObjectData*, stringStorage*) {
  RaiseOLENotSupported();
  return nullptr;
}

RuntimeObject* OLEObjectPropertyArrayWithParametersGetter(OLEObjectData*, stringStorage*, RuntimeArray*) {
  RaiseOLENotSupported();
  return nullptr;
}

// A COM server would see the member's name without the one trailing "_" that keeps it apart from a keyword; there is
// none to see it.
RuntimeObject* OLEObjectOperatorLookup(OLEObjectData*, stringStorage*, RuntimeArray*) {
  RaiseOLENotSupported();
  return nullptr;
}

void OLEObjectNoReturnOperatorLookup(OLEObjectData*, stringStorage*, RuntimeArray*) { RaiseOLENotSupported(); }

void OLEObjectOperatorLookupSetterWithParameters(OLEObjectData*, stringStorage*, RuntimeArray*, RuntimeObject*) {
  RaiseOLENotSupported();
}

RuntimeObject* OLEObjectOperatorConvert(OLEObjectData* self) {
  return self->holdsValue ? Retained(self->value) : ObjectToVariant(self);
}

int32_t OLEObjectOperatorCompare(OLEObjectData* self, RuntimeObject* other) {
  return VariantCompare(Held(self), other);
}

// The held value on the left, or on the right for the Right forms.
#define OLE_OPERATOR(Name, operation)                                                        \
  RuntimeObject* OLEObjectOperator##Name(OLEObjectData* self, RuntimeObject* other) {        \
    return operation(Held(self), other);                                                     \
  }                                                                                          \
  RuntimeObject* OLEObjectOperator##Name##Right(OLEObjectData* self, RuntimeObject* other) { \
    return operation(other, Held(self));                                                     \
  }
OLE_OPERATOR(Add, VariantAdd)
OLE_OPERATOR(Subtract, VariantSubtract)
OLE_OPERATOR(Multiply, VariantMultiply)
OLE_OPERATOR(Divide, VariantDivide)
OLE_OPERATOR(IntegerDivide, VariantIntegerDivide)
OLE_OPERATOR(Modulo, VariantModulo)
#undef OLE_OPERATOR

RuntimeObject* OLEObjectOperatorNegate(OLEObjectData* self) { return VariantNegate(Held(self)); }

RuntimeObject* OLEObjectOperatorAnd(OLEObjectData* self, RuntimeObject* other) { return VariantAnd(Held(self), other); }

RuntimeObject* OLEObjectOperatorOr(OLEObjectData* self, RuntimeObject* other) { return VariantOr(Held(self), other); }

RuntimeObject* OLEObjectOperatorNot(OLEObjectData* self) { return VariantNot(Held(self)); }

stringStorage* OLEObjectTypeName(OLEObjectData*) { return nullptr; }

RuntimeObject* COMVARIANTToKXVariant(const void*) { return nullptr; }

int32_t KXVariantToCOMVARIANT(RuntimeObject*, void*) { return 0; }

void* OLEObjectGetHandle(OLEObjectData*) { return nullptr; }

RuntimeObject* OLEParameterValueGetter(OLEParameterData* self) { return Retained(self->value); }

// Each setter takes its reference before it lets go of the old one, which may be the only other holder of the new.
void OLEParameterValueSetter(OLEParameterData* self, RuntimeObject* value) {
  Ref<RuntimeObject> held(value);
  self->isArray = false;
  std::swap(self->value, held);
}

void OLEParameterValueArraySetter(OLEParameterData* self, RuntimeArray* values) {
  Ref<RuntimeArray> held(values);
  self->isArray = true;
  std::swap(self->values, held);
}

void OLEParameterDestructor(OLEParameterData* self) { DestroyMembersLast(self); }
