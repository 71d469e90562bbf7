// Object specifiers: records of type 'obj ' that name an object by its class, its container, a key form and key data.
// A range is a 'rang' record of two boundaries, a comparison a 'cmpd' record of an operator and two operands.

#include "apple_events/apple_event_object.h"
#include "streams/file_types.h"

namespace duzevu {
namespace {

constexpr DescType kPropertyClass = FourCharCode("prop");
constexpr DescType kIndexForm = FourCharCode("indx"), kNameForm = FourCharCode("name");
constexpr DescType kUniqueIDForm = FourCharCode("ID  "), kPropertyForm = FourCharCode("prop");
constexpr DescType kRangeForm = FourCharCode("rang"), kTestForm = FourCharCode("test");
constexpr DescType kAbsoluteOrdinalType = FourCharCode("abso"), kExaminedObjectType = FourCharCode("exmn");

DescType Code(stringStorage* text) { return StringToMacType(string(text)); }

Descriptor RangeDescriptor(const Descriptor& start, const Descriptor& stop) {
  Descriptor range = Descriptor::Record(FourCharCode("rang"));
  range.Put(FourCharCode("star"), start);
  range.Put(FourCharCode("stop"), stop);
  return range;
}

Descriptor ComparisonDescriptor(DescType comparison, const Descriptor& first, const Descriptor& second) {
  Descriptor test = Descriptor::Record(FourCharCode("cmpd"));
  test.Put(FourCharCode("relo"), Descriptor::Of(kEnumType, comparison));
  test.Put(FourCharCode("obj1"), first);
  test.Put(FourCharCode("obj2"), second);
  return test;
}

AppleEventObject* NewSpecifier(Descriptor value) {
  return NewAppleEventObject(AppleEventObjectSpecifierClass(), std::move(value)).Detach();
}

AppleEventObject* Specifier(stringStorage* objectClass, const AppleEventObject* container, DescType form,
                            const Descriptor& keyData) {
  return NewSpecifier(ObjectSpecifier(Code(objectClass), DescriptorOf(container), form, keyData));
}

}  // namespace

Descriptor ObjectSpecifier(DescType objectClass, const Descriptor& container, DescType form,
                           const Descriptor& keyData) {
  Descriptor specifier = Descriptor::Record(kSpecifierType);
  specifier.Put(FourCharCode("want"), Descriptor::Of(kTypeType, objectClass));
  specifier.Put(FourCharCode("from"), container);
  specifier.Put(FourCharCode("form"), Descriptor::Of(kEnumType, form));
  specifier.Put(FourCharCode("seld"), keyData);
  return specifier;
}

}  // namespace duzevu

using namespace duzevu;

AppleEventObject* getIndexedObjectDescriptor(stringStorage* objectClass, AppleEventObject* container, int32_t index) {
  return Specifier(objectClass, container, kIndexForm, Descriptor::Of(kLongType, index));
}

AppleEventObject* getOrdinalObjectDescriptor(stringStorage* objectClass, AppleEventObject* container,
                                             stringStorage* ordinal) {
  return Specifier(objectClass, container, kIndexForm, Descriptor::Of(kAbsoluteOrdinalType, Code(ordinal)));
}

AppleEventObject* getNamedObjectDescriptor(stringStorage* objectClass, AppleEventObject* container,
                                           stringStorage* name) {
  return Specifier(objectClass, container, kNameForm, Descriptor(kTextType, string(name).Bytes()));
}

AppleEventObject* getUniqueIDObjectDescriptor(stringStorage* objectClass, AppleEventObject* container,
                                              stringStorage* uniqueID) {
  return Specifier(objectClass, container, kUniqueIDForm, Descriptor(kTextType, string(uniqueID).Bytes()));
}

AppleEventObject* getPropertyObjectDescriptor(AppleEventObject* container, stringStorage* property) {
  return NewSpecifier(ObjectSpecifier(kPropertyClass, DescriptorOf(container), kPropertyForm,
                                      Descriptor::Of(kTypeType, Code(property))));
}

AppleEventObject* getRangeObjectDescriptor(stringStorage* objectClass, AppleEventObject* container,
                                           AppleEventObject* start, AppleEventObject* stop) {
  return Specifier(objectClass, container, kRangeForm, RangeDescriptor(DescriptorOf(start), DescriptorOf(stop)));
}

AppleEventObject* getTestObjectDescriptor(stringStorage* objectClass, AppleEventObject* container,
                                          AppleEventObject* test) {
  if (!test) return nullptr;
  return Specifier(objectClass, container, kTestForm, DescriptorOf(test));
}

AppleEventObject* getStringComparisonObjectDescriptor(stringStorage* comparison, stringStorage* keyForm,
                                                      stringStorage* keyText, stringStorage* compared) {
  Descriptor examined(kExaminedObjectType);
  Descriptor property =
      ObjectSpecifier(kPropertyClass, examined, Code(keyForm), Descriptor(kTextType, string(keyText).Bytes()));
  return NewSpecifier(
      ComparisonDescriptor(Code(comparison), property, Descriptor(kTextType, string(compared).Bytes())));
}
