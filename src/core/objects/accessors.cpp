#include "duzevu/accessors.h"

#include "base/byte_order.h"
#include "core/objects/ref.h"
#include "text/string.h"

using namespace duzevu;

namespace {

char* FieldAt(RuntimeObject* object, intptr_t offset) { return reinterpret_cast<char*>(object) + offset; }

// A plug-in's fields need not be aligned, so every field is copied in and out.
template <class Field>
Field Load(RuntimeObject* object, intptr_t offset) {
  return LoadLittleEndian<Field>(FieldAt(object, offset));
}

// Returns what the field held.
template <class Field>
Field Exchange(RuntimeObject* object, intptr_t offset, std::type_identity_t<Field> value) {
  Field old = Load<Field>(object, offset);
  StoreLittleEndian<Field>(FieldAt(object, offset), value);
  return old;
}

}  // namespace

#define NUMBER_ACCESSORS(prefix, Value, Field)                                                         \
  Value prefix##Getter(RuntimeObject* object, intptr_t offset) { return Load<Field>(object, offset); } \
  void prefix##Setter(RuntimeObject* object, intptr_t offset, Value value) { Exchange<Field>(object, offset, value); }

NUMBER_ACCESSORS(byte, int32_t, uint8_t)
NUMBER_ACCESSORS(short, int32_t, int16_t)
NUMBER_ACCESSORS(bool, uint8_t, uint8_t)
NUMBER_ACCESSORS(int, int32_t, int32_t)
NUMBER_ACCESSORS(int64, int64_t, int64_t)
NUMBER_ACCESSORS(single, float, float)
NUMBER_ACCESSORS(double, double, double)

stringStorage* stringGetter(RuntimeObject* object, intptr_t offset) {
  return string(Load<stringStorage*>(object, offset)).ExtractStringStorage();
}

void stringSetter(RuntimeObject* object, intptr_t offset, stringStorage* value) {
  RuntimeLockUnlockStrings(value, Exchange<stringStorage*>(object, offset, value));
}

stringStorage* StringToSSGetter(RuntimeObject* object, intptr_t offset) { return stringGetter(object, offset); }

void SSToStringSetter(RuntimeObject* object, intptr_t offset, stringStorage* value) {
  stringSetter(object, offset, value);
}

RuntimeObject* objGetter(RuntimeObject* object, intptr_t offset) {
  return Retained(Load<RuntimeObject*>(object, offset));
}

// The field changes first, because the old value's destructor may read it.
void objSetter(RuntimeObject* object, intptr_t offset, RuntimeObject* value) {
  RuntimeLockUnlockObjects(value, Exchange<RuntimeObject*>(object, offset, value));
}

RuntimeArray* arrayGetter(RuntimeObject* object, intptr_t offset) {
  return static_cast<RuntimeArray*>(objGetter(object, offset));
}

void arraySetter(RuntimeObject* object, intptr_t offset, RuntimeArray* value) { objSetter(object, offset, value); }
