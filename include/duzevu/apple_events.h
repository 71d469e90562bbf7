// The classes AppleEvent, AppleEventRecord, AppleEventDescList, AppleEventObjectSpecifier, AppleEventTemplate and
// AppleEventTarget, the builders of object specifiers, and NewAppleEvent.
//
// Keywords, classes, IDs and codes that a program passes as text become four-character codes from the first four bytes
// of the text's MacRoman form, filled up with zero bytes; "" is '????'. Codes come back as four MacRoman characters.
// No member raises: a failed read gives 0, False, "" or Nil, a failed write changes nothing, and Send gives False.

#ifndef DUZEVU_APPLE_EVENTS_H
#define DUZEVU_APPLE_EVENTS_H

#include "duzevu/apple_event_records.h"
#include "duzevu/folder_items.h"

DUZEVU_OPAQUE(AppleEventObject);
DUZEVU_OPAQUE(AppleEventTargetObject);
DUZEVU_OPAQUE(AETemplateVariable);

// The program stores the template's text; the library only reads it, and releases it with the object. The variables
// are the library's.
DUZEVU_BEGIN_RECORD(AppleEventTemplateObject, RuntimeObject)
  stringStorage* text;
  AETemplateVariable* strings;
  AETemplateVariable* integers;
  AETemplateVariable* folderItems;
DUZEVU_END_RECORD

// ---- Making them ----

// An event of that class and ID to the application of that signature, or to this process for "".
DUZEVU_API AppleEventObject* newAppleEventObject(stringStorage* eventClass, stringStorage* eventID,
                                                 stringStorage* targetSignature);
// To the application of that bundle ID, or to this process for "".
DUZEVU_API void appleEventNewConstructor(AppleEventObject* self, stringStorage* eventClass, stringStorage* eventID,
                                         stringStorage* bundleID);
// An empty record, and an empty list.
DUZEVU_API void appleEventRecordConstructor(AppleEventObject* self);
DUZEVU_API void appleEventDescListConstructor(AppleEventObject* self);
// The event and its reply, or a record, list or specifier.
DUZEVU_API void appleEventDestructor(AppleEventObject* self);
DUZEVU_API void appleEventItemDestructor(AppleEventObject* self);

// ---- Parameters of an event, keys of a record. A nil value writes nothing. ----

// The parameter under the keyword, coerced to the type: 0, False or "" when it is missing or does not coerce. A setter
// replaces the parameter.
DUZEVU_API int32_t appleEventGetIntParam(AppleEventObject* self, stringStorage* keyword);
DUZEVU_API void appleEventSetIntParam(AppleEventObject* self, stringStorage* keyword, int32_t value);
DUZEVU_API float appleEventGetSingleParam(AppleEventObject* self, stringStorage* keyword);
DUZEVU_API void appleEventSetSingleParam(AppleEventObject* self, stringStorage* keyword, float value);
DUZEVU_API double appleEventGetDoubleParam(AppleEventObject* self, stringStorage* keyword);
DUZEVU_API void appleEventSetDoubleParam(AppleEventObject* self, stringStorage* keyword, double value);
DUZEVU_API uint8_t appleEventGetBooleanParam(AppleEventObject* self, stringStorage* keyword);
DUZEVU_API void appleEventSetBooleanParam(AppleEventObject* self, stringStorage* keyword, uint8_t value);
// Any parameter that becomes text: 'utxt' is read as UTF-16, the rest in the system encoding. Written in the system
// encoding.
DUZEVU_API stringStorage* appleEventGetStringParam(AppleEventObject* self, stringStorage* keyword);
DUZEVU_API void appleEventSetStringParam(AppleEventObject* self, stringStorage* keyword, stringStorage* value);
DUZEVU_API stringStorage* appleEventGetMacTypeParam(AppleEventObject* self, stringStorage* keyword);
DUZEVU_API void appleEventSetMacTypeParam(AppleEventObject* self, stringStorage* keyword, stringStorage* value);
DUZEVU_API stringStorage* appleEventGetEnumeratedParam(AppleEventObject* self, stringStorage* keyword);
DUZEVU_API void appleEventSetEnumeratedParam(AppleEventObject* self, stringStorage* keyword, stringStorage* value);
// An item without an FSSpec, such as one in a virtual volume, writes nothing.
DUZEVU_API FolderItemObject* appleEventGetFolderItemParam(AppleEventObject* self, stringStorage* keyword);
DUZEVU_API void appleEventSetFolderItemParam(AppleEventObject* self, stringStorage* keyword, FolderItemObject* value);
// A new list, specifier or record holding a copy.
DUZEVU_API AppleEventObject* appleEventGetDescListParam(AppleEventObject* self, stringStorage* keyword);
DUZEVU_API AppleEventObject* appleEventGetDescParam(AppleEventObject* self, stringStorage* keyword);
DUZEVU_API AppleEventObject* appleEventGetRecordParam(AppleEventObject* self, stringStorage* keyword);
// Puts a copy of the object's descriptor.
DUZEVU_API void appleEventSetDescParam(AppleEventObject* self, stringStorage* keyword, AppleEventObject* value);
DUZEVU_API void appleEventSetNullParam(AppleEventObject* self, stringStorage* keyword);
// Adds the keys that the template's lines describe, with its "$" variables filled in.
DUZEVU_API void appleEventLoadFromTemplate(AppleEventObject* self, AppleEventTemplateObject* source);

// Waits for the reply. True puts the reply, in place of an earlier one, where the Reply properties read it. The
// Timeout is in seconds; 0, -1 (the default) and -2 (none) are passed on as they are.
DUZEVU_API uint8_t appleEventSend(AppleEventObject* self);

// ---- The reply's direct object; before a successful Send, reads give empty values and writes do nothing. ----

// The direct object coerced to the property's type, as for a parameter; a setter replaces it.
DUZEVU_API stringStorage* appleEventReplyStringGetter(AppleEventObject* self, intptr_t unused);
DUZEVU_API void appleEventReplyStringSetter(AppleEventObject* self, intptr_t unused, stringStorage* value);
DUZEVU_API uint8_t appleEventReplyBooleanGetter(AppleEventObject* self, intptr_t unused);
DUZEVU_API void appleEventReplyBooleanSetter(AppleEventObject* self, intptr_t unused, uint8_t value);
DUZEVU_API int32_t appleEventReplyIntegerGetter(AppleEventObject* self, intptr_t unused);
DUZEVU_API void appleEventReplyIntegerSetter(AppleEventObject* self, intptr_t unused, int32_t value);
// The argument is the type: 'enum' or 'type'.
DUZEVU_API stringStorage* appleEventReply4CharCodeGetter(AppleEventObject* self, intptr_t type);
DUZEVU_API void appleEventReply4CharCodeSetter(AppleEventObject* self, intptr_t type, stringStorage* value);
DUZEVU_API float appleEventReplySingleGetter(AppleEventObject* self, intptr_t unused);
DUZEVU_API void appleEventReplySingleSetter(AppleEventObject* self, intptr_t unused, float value);
DUZEVU_API double appleEventReplyDoubleGetter(AppleEventObject* self, intptr_t unused);
DUZEVU_API void appleEventReplyDoubleSetter(AppleEventObject* self, intptr_t unused, double value);
DUZEVU_API FolderItemObject* appleEventReplyFolderItemGetter(AppleEventObject* self, intptr_t unused);
DUZEVU_API void appleEventReplyFolderItemSetter(AppleEventObject* self, intptr_t unused, FolderItemObject* value);
DUZEVU_API AppleEventObject* appleEventReplyObjSpecGetter(AppleEventObject* self, intptr_t unused);
DUZEVU_API AppleEventObject* appleEventReplyDescListGetter(AppleEventObject* self, intptr_t unused);
DUZEVU_API AppleEventObject* appleEventReplyRecordGetter(AppleEventObject* self, intptr_t unused);
DUZEVU_API void appleEventReplyObjSpecSetter(AppleEventObject* self, intptr_t unused, AppleEventObject* value);
// The argument 0 gives the address of the event's descriptor, 1 that of the reply, or null before a Send. Both are
// the object's own, borrowed.
DUZEVU_API void* appleEventPtrGetter(AppleEventObject* self, intptr_t which);

// ---- AppleEventDescList: items count from 1 ----

// The item coerced to the type, as for a parameter; Append adds one at the end.
DUZEVU_API int32_t appleEventDescListGetIntItem(AppleEventObject* self, int32_t index);
// The whole text, untagged.
DUZEVU_API stringStorage* appleEventDescListGetStrItem(AppleEventObject* self, int32_t index);
DUZEVU_API FolderItemObject* appleEventDescListGetFolderItemItem(AppleEventObject* self, int32_t index);
DUZEVU_API AppleEventObject* appleEventDescListGetRecordItem(AppleEventObject* self, int32_t index);
DUZEVU_API uint8_t appleEventDescListGetBooleanItem(AppleEventObject* self, int32_t index);
DUZEVU_API AppleEventObject* appleEventDescListGetDescListItem(AppleEventObject* self, int32_t index);
DUZEVU_API AppleEventObject* appleEventDescListGetObjSpecItem(AppleEventObject* self, int32_t index);
DUZEVU_API void appleEventDescListAppendInteger(AppleEventObject* self, int32_t value);
DUZEVU_API void appleEventDescListAppendString(AppleEventObject* self, stringStorage* value);
DUZEVU_API void appleEventDescListAppendFolderItem(AppleEventObject* self, FolderItemObject* value);
// A record, list or specifier.
DUZEVU_API void appleEventDescListAppendRecord(AppleEventObject* self, AppleEventObject* value);
DUZEVU_API void appleEventDescListAppendBoolean(AppleEventObject* self, uint8_t value);
// The number of items.
DUZEVU_API int32_t appleEventDescListCount(AppleEventObject* self, intptr_t unused);

// ---- AppleEventTarget: no other computer or port can be named, so all are False or "" ----

// The target's address, in parts.
DUZEVU_API uint8_t aeTargetRemoteGetter(AppleEventTargetObject* self, intptr_t unused);
DUZEVU_API stringStorage* aeTargetNameGetter(AppleEventTargetObject* self, intptr_t unused);
DUZEVU_API stringStorage* aeTargetZoneGetter(AppleEventTargetObject* self, intptr_t unused);
DUZEVU_API stringStorage* aeTargetComputerGetter(AppleEventTargetObject* self, intptr_t unused);
DUZEVU_API stringStorage* aeTargetPortTypeGetter(AppleEventTargetObject* self, intptr_t unused);
// Nil.
DUZEVU_API AppleEventObject* aeTargetNewAppleEvent(AppleEventTargetObject* target);

// ---- AppleEventTemplate: variables that template lines name with "$". A name, in any case, has one value. ----

// Gives the variable its value, in place of any that it had.
DUZEVU_API void aeTemplateSetIntParam(AppleEventTemplateObject* self, stringStorage* keyword, int32_t value);
DUZEVU_API void aeTemplateSetStringParam(AppleEventTemplateObject* self, stringStorage* keyword, stringStorage* value);
DUZEVU_API void aeTemplateSetFolderItemParam(AppleEventTemplateObject* self, stringStorage* keyword,
                                             FolderItemObject* value);
// Releases the text and the values.
DUZEVU_API void appleEventTemplateDestructor(AppleEventTemplateObject* self);

// ---- Object specifiers: a new AppleEventObjectSpecifier, or Nil. A nil container is the application. ----

// The element of the class in the container that the index, the four-character ordinal, the name or the unique ID
// selects, or the container's property.
DUZEVU_API AppleEventObject* getIndexedObjectDescriptor(stringStorage* objectClass, AppleEventObject* container,
                                                        int32_t index);
DUZEVU_API AppleEventObject* getOrdinalObjectDescriptor(stringStorage* objectClass, AppleEventObject* container,
                                                        stringStorage* ordinal);
DUZEVU_API AppleEventObject* getNamedObjectDescriptor(stringStorage* objectClass, AppleEventObject* container,
                                                      stringStorage* name);
DUZEVU_API AppleEventObject* getUniqueIDObjectDescriptor(stringStorage* objectClass, AppleEventObject* container,
                                                         stringStorage* uniqueID);
DUZEVU_API AppleEventObject* getPropertyObjectDescriptor(AppleEventObject* container, stringStorage* property);
// A nil boundary is 'null'.
DUZEVU_API AppleEventObject* getRangeObjectDescriptor(stringStorage* objectClass, AppleEventObject* container,
                                                      AppleEventObject* start, AppleEventObject* stop);
// Nil for a nil test.
DUZEVU_API AppleEventObject* getTestObjectDescriptor(stringStorage* objectClass, AppleEventObject* container,
                                                     AppleEventObject* test);
// A comparison of a property of the examined object, named by key form and key text, with the text.
DUZEVU_API AppleEventObject* getStringComparisonObjectDescriptor(stringStorage* comparison, stringStorage* keyForm,
                                                                 stringStorage* keyText, stringStorage* compared);

#endif
