// The record behind AppleEvent, AppleEventRecord, AppleEventDescList and AppleEventObjectSpecifier, and what the
// area's files share.

#pragma once

#include "core/definitions/class_table.h"
#include "duzevu/apple_events.h"
#include "platform/desktop/descriptors.h"
#include "text/string.h"

namespace duzevu {

struct AppleEventObject : RuntimeObject {
  AEDesc descriptor;  // the event, record, list or specifier
  AEDesc* replyPtr;   // &reply once a Send has succeeded
  AEDesc reply;
  uint8_t owns;     // destroying the object disposes its descriptors
  uint8_t record;   // made as a record or list; nothing depends on it
  int32_t timeout;  // in seconds
};

struct AppleEventTargetObject : RuntimeObject {};

ObjectDefinition* AppleEventClass();
ObjectDefinition* AppleEventRecordClass();
ObjectDefinition* AppleEventDescListClass();
ObjectDefinition* AppleEventObjectSpecifierClass();
ObjectDefinition* AppleEventTemplateClass();
ObjectDefinition* AppleEventTargetClass();

// The six classes, in the order in which programs expect them.
void RegisterAppleEventClasses();

// A new object of one of the four descriptor classes, owning the descriptor; Nil after raising.
Ref<AppleEventObject> NewAppleEventObject(ObjectDefinition* definition, Descriptor value);

// The descriptor of an object, or 'null' for Nil.
const Descriptor& DescriptorOf(const AppleEventObject* object);

// Text in the system encoding, as a 'TEXT' descriptor.
Descriptor SystemText(const string& text);
// The system encoding's text as 'TEXT', any other as UTF-16 'utxt'.
Descriptor TextInItsEncoding(const string& text);

// A record of type 'obj ': the object of that class, in the container, found by the key form and key data.
Descriptor ObjectSpecifier(DescType objectClass, const Descriptor& container, DescType form, const Descriptor& keyData);

// The FSSpec of a FolderItem that has one.
std::optional<Descriptor> FSSpecOf(FolderItemObject* item);

}  // namespace duzevu
