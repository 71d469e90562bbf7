// The classes that hold a descriptor: AppleEvent, AppleEventRecord, AppleEventDescList and AppleEventObjectSpecifier,
// and AppleEventTarget, which stands for no other computer.
//
// Reading a parameter and reading a record's key are one operation, and so are the writes: the members below serve
// events and records alike. A read gives a copy, so an object that a getter returns never touches its source.

#include <limits>

#include "apple_events/apple_event_object.h"
#include "core/definitions/registry.h"
#include "core/names.h"
#include "files/folder_item.h"
#include "streams/file_types.h"
#include "text/encodings.h"
#include "text/packed_values.h"

namespace duzevu {
namespace {

// Defines the classes that wrap an AEDesc and the functions behind their members. A getter finds a
// descriptor by key, by index or in the reply, coerces it to the wanted type and returns a plain
// value or a new object with its own copy; a setter builds a descriptor first and then stores it.
// Absent data reads as zero, empty text or Nil, and a setter without a target or a value does
// nothing. The reply members work on the direct object of the reply that `replyPtr` points to,
// which appleEventSend sets. The finalizers dispose descriptors only for objects whose `owns` flag
// is set.
constexpr uint32_t kTicksPerSecond = 60;
// Wait for the reply, and let the receiver interact and come to the front.
constexpr int32_t kSendMode = kWaitReply | 0x20 | 0x40;

// Keywords, classes and type codes all reach the descriptors through this conversion from text.
DescType Code(stringStorage* text) { return StringToMacType(string(text)); }

// The result points into the object's own descriptor, so it must be used before that descriptor is
// changed or disposed.
const Descriptor* FindParam(const AppleEventObject* self, stringStorage* keyword) {
  return self ? ContentsOf(self->descriptor).Find(Code(keyword)) : nullptr;
}

// A record that holds nothing, such as a specifier that no builder made, takes nothing.
void Put(AppleEventObject* self, stringStorage* keyword, std::optional<Descriptor> value) {
  Descriptor* target = self ? ContentsToChange(self->descriptor) : nullptr;
  // A missing value leaves the key as it was. To store an explicit null, a caller has to pass an
  // empty Descriptor, as appleEventSetNullParam does.
  if (target && value) target->Put(Code(keyword), std::move(*value));
}

// Null both when there is no reply and when the reply has no direct object; the readers treat the
// two alike.
const Descriptor* ReplyParam(const AppleEventObject* self) {
  return self && self->replyPtr ? ContentsOf(*self->replyPtr).Find(kDirectObject) : nullptr;
}

void PutReply(AppleEventObject* self, std::optional<Descriptor> value) {
  // Without a reply there is nothing to write to, so setting a reply property then has no effect.
  Descriptor* reply = self && self->replyPtr ? ContentsToChange(*self->replyPtr) : nullptr;
  if (reply && value) reply->Put(kDirectObject, std::move(*value));
}

template <class T>
T Read(const Descriptor* from, DescType type) {
  // A missing descriptor, a failed coercion and bytes that do not hold a T all end as T(), so a
  // caller cannot tell a stored 0 from an absent value.
  std::optional<Descriptor> coerced = from ? from->CoercedTo(type) : std::nullopt;
  return coerced ? coerced->As<T>().value_or(T()) : T();
}

// Any nonzero byte counts as true and comes back as exactly 1.
uint8_t ReadBoolean(const Descriptor* from) { return Read<uint8_t>(from, kBooleanType) != 0; }

// Stores 0 or 1 whatever the caller's byte was; 255 is stored as 1.
Descriptor Boolean(uint8_t value) { return Descriptor::Of(kBooleanType, static_cast<uint8_t>(value != 0)); }

// 'utxt' is UTF-16; 'TEXT' is in the encoding of the system font, and so is what any other type becomes as text.
string ReadText(const Descriptor* from) {
  if (!from) return {};
  // Returned without going through 'TEXT', so that characters missing from the system encoding
  // survive.
  if (from->Type() == kUnicodeType) return {from->Bytes(), kEncodingUTF16};
  std::optional<Descriptor> text = from->CoercedTo(kTextType);
  return text ? string(text->Bytes(), GetEncodingFromFont("System")) : string();
}

// The type is either kTypeType or kEnumType in the callers here. No value gives empty text, not
// four zero characters.
string ReadCode(const Descriptor* from, DescType type) {
  std::optional<Descriptor> code = from ? from->CoercedTo(type) : std::nullopt;
  std::optional<DescType> value = code ? code->As<DescType>() : std::nullopt;
  return value ? FourCharCodeToString(*value) : string();
}

FolderItemObject* ReadFolderItem(const Descriptor* from) {
  std::optional<Descriptor> spec = from ? from->CoercedTo(kFSSpecType) : std::nullopt;
  std::optional<FSSpec> value = spec ? spec->As<FSSpec>() : std::nullopt;
  // The address is that of a local, good for the length of this call.
  return value ? FolderItemFromFSSpec(&*value) : nullptr;
}

// A new object of the class holding a copy of the descriptor as that type; Nil when it has none.
AppleEventObject* ReadObject(const Descriptor* from, ObjectDefinition* definition, DescType type) {
  std::optional<Descriptor> value = from ? from->CoercedTo(type) : std::nullopt;
  if (!value) return nullptr;
  // `value` is already a copy made by the coercion, and moving it in makes the new object its
  // owner.
  Ref<AppleEventObject> object = NewAppleEventObject(definition, std::move(*value));
  if (object && type == kRecordType) object->record = true;
  // Hands the reference to the caller. If the object could not be made, this is null, the same as
  // a failed coercion.
  return object.Detach();
}

std::optional<Descriptor> ObjectValue(const AppleEventObject* value) {
  // Nil becomes no value at all, so the setters skip it; an object whose descriptor is empty still
  // yields a descriptor.
  if (!value) return std::nullopt;
  // Copies the descriptor, so the object and whatever receives the value stay independent.
  return DescriptorOf(value);
}

// Seconds become ticks, without overflowing; 0 and the negative codes pass unchanged.
int32_t TicksOf(int32_t seconds) {
  // Scaling the negative codes would change their meaning: -1 has to arrive as -1, not as -60.
  if (seconds < 1) return seconds;
  // The largest number of seconds that fits is 35791394, which gives 2147483640 ticks. One second
  // more is answered with the largest integer, while 5 becomes 300.
  constexpr int32_t kMost = std::numeric_limits<int32_t>::max() / kTicksPerSecond;
  // The factor is made signed, so that the product stays an int32_t and is not computed as
  // unsigned.
  return seconds > kMost ? std::numeric_limits<int32_t>::max() : seconds * int32_t{kTicksPerSecond};
}

// A template, because events and records pass different table types while sharing the same
// members.
template <class Table>
void AddParameterMethods(Table& table) {
  auto keyword = Param("Keyword", stringType);
  table.Function("IntegerParam", integerType, LINK(appleEventGetIntParam), LINK(appleEventSetIntParam), keyword);
  table.Function("SingleParam", singleType, LINK(appleEventGetSingleParam), LINK(appleEventSetSingleParam), keyword);
  table.Function("DoubleParam", doubleType, LINK(appleEventGetDoubleParam), LINK(appleEventSetDoubleParam), keyword);
  table.Function("BooleanParam", booleanType, LINK(appleEventGetBooleanParam), LINK(appleEventSetBooleanParam),
                 keyword);
  table.Function("StringParam", stringType, LINK(appleEventGetStringParam), LINK(appleEventSetStringParam), keyword);
  table.Function("MacTypeParam", stringType, LINK(appleEventGetMacTypeParam), LINK(appleEventSetMacTypeParam), keyword);
  table.Function("EnumeratedParam", stringType, LINK(appleEventGetEnumeratedParam), LINK(appleEventSetEnumeratedParam),
                 keyword);
  table.Function("FolderItemParam", FolderItemClass, LINK(appleEventGetFolderItemParam),
                 LINK(appleEventSetFolderItemParam), keyword);
  // The three object-valued members share one setter, since writing copies whatever descriptor the
  // object holds. Their getters differ, because reading has to choose a class and a type to coerce
  // to.
  table.Function("DescListParam", AppleEventDescListClass, LINK(appleEventGetDescListParam),
                 LINK(appleEventSetDescParam), keyword);
  table.Function("ObjectSpecifierParam", AppleEventObjectSpecifierClass, LINK(appleEventGetDescParam),
                 LINK(appleEventSetDescParam), keyword);
  table.Function("RecordParam", AppleEventRecordClass, LINK(appleEventGetRecordParam), LINK(appleEventSetDescParam),
                 keyword);
  table.Sub("SetNullParam", LINK(appleEventSetNullParam), keyword);
}

// Functions that compiled code and plug-ins find by name, beside the class's members.
void AddEntryPoints() {
  AddRelocEntryLater("getIndexedObjectDescriptor", AsCode(getIndexedObjectDescriptor));
  AddRelocEntryLater("getOrdinalObjectDescriptor", AsCode(getOrdinalObjectDescriptor));
  AddRelocEntryLater("getNamedObjectDescriptor", AsCode(getNamedObjectDescriptor));
  AddRelocEntryLater("getUniqueIDObjectDescriptor", AsCode(getUniqueIDObjectDescriptor));
  AddRelocEntryLater("getPropertyObjectDescriptor", AsCode(getPropertyObjectDescriptor));
  AddRelocEntryLater("getRangeObjectDescriptor", AsCode(getRangeObjectDescriptor));
  AddRelocEntryLater("getTestObjectDescriptor", AsCode(getTestObjectDescriptor));
  AddRelocEntryLater("getStringComparisonObjectDescriptor", AsCode(getStringComparisonObjectDescriptor));
  AddRelocEntryLater("aeTargetNewAppleEvent", AsCode(aeTargetNewAppleEvent));
  AddRelocEntryLater("AEDescriptorSize", AsCode(AEDescriptorSize));
  AddRelocEntryLater("AEDescriptorBytes", AsCode(AEDescriptorBytes));
  AddRelocEntryLater("AEDescriptorCount", AsCode(AEDescriptorCount));
  AddRelocEntryLater("AEDescriptorItem", AsCode(AEDescriptorItem));
  AddRelocEntryLater("AEDescriptorParameter", AsCode(AEDescriptorParameter));
  AddRelocEntryLater("AEDescriptorAttribute", AsCode(AEDescriptorAttribute));
  AddRelocEntryLater("AEDescriptorCoerce", AsCode(AEDescriptorCoerce));
  AddRelocEntryLater("AEDescriptorDispose", AsCode(AEDescriptorDispose));
}

}  // namespace

ObjectDefinition* AppleEventClass() {
  return DefineClass<AppleEventObject>("AppleEvent", [](auto& table) {
    table.Sub("Constructor", LINK(appleEventNewConstructor), Param("eventClass", stringType),
              Param("eventID", stringType), Param("bundleID", stringType));
    // This finalizer also disposes the reply, which the one for lists and specifiers does not
    // touch.
    table.Finalizer(LINK(appleEventDestructor));
    AddParameterMethods(table);
    table.Function("Send", booleanType, LINK(appleEventSend));
    table.Sub("LoadFromTemplate", LINK(appleEventLoadFromTemplate), Param("Template", AppleEventTemplateClass));
    table.Property("ReplyString", stringType, LINK(appleEventReplyStringGetter), LINK(appleEventReplyStringSetter));
    table.Property("ReplyBoolean", booleanType, LINK(appleEventReplyBooleanGetter), LINK(appleEventReplyBooleanSetter));
    table.Property("ReplyInteger", integerType, LINK(appleEventReplyIntegerGetter), LINK(appleEventReplyIntegerSetter));
    // ReplyEnumerated and ReplyMacType share a getter and a setter; the Argument arrives as their
    // second parameter and says which type code to use.
    table
        .Property("ReplyEnumerated", stringType, LINK(appleEventReply4CharCodeGetter),
                  LINK(appleEventReply4CharCodeSetter))
        .Argument(kEnumType);
    table
        .Property("ReplyMacType", stringType, LINK(appleEventReply4CharCodeGetter),
                  LINK(appleEventReply4CharCodeSetter))
        .Argument(kTypeType);
    table.Property("ReplySingle", singleType, LINK(appleEventReplySingleGetter), LINK(appleEventReplySingleSetter));
    table.Property("ReplyDouble", doubleType, LINK(appleEventReplyDoubleGetter), LINK(appleEventReplyDoubleSetter));
    table.Property("ReplyFolderItem", FolderItemClass, LINK(appleEventReplyFolderItemGetter),
                   LINK(appleEventReplyFolderItemSetter));
    table.Property("ReplyObjectSpecifier", AppleEventObjectSpecifierClass, LINK(appleEventReplyObjSpecGetter),
                   LINK(appleEventReplyObjSpecSetter));
    // Written through the object specifier's setter, which copies a descriptor of any kind;
    // ReplyRecord does the same.
    table.Property("ReplyDescList", AppleEventDescListClass, LINK(appleEventReplyDescListGetter),
                   LINK(appleEventReplyObjSpecSetter));
    table.Property("ReplyRecord", AppleEventRecordClass, LINK(appleEventReplyRecordGetter),
                   LINK(appleEventReplyObjSpecSetter));
    // Bound straight to the field, in seconds. Nothing is checked or converted until
    // appleEventSend turns it into ticks.
    table.Field("Timeout", integerType, &AppleEventObject::timeout);
    // The Argument selects the pointer: 0 for the event, 1 for the reply.
    table.Property("Ptr", externalPtrType, LINK(appleEventPtrGetter)).Argument(0);
    table.Property("ReplyPtr", externalPtrType, LINK(appleEventPtrGetter)).Argument(1);
    AddEntryPoints();
  });
}

ObjectDefinition* AppleEventRecordClass() {
  return DefineClass<AppleEventObject>("AppleEventRecord", [](auto& table) {
    // An initializer takes no arguments, so a new record is ready for its setters at once.
    table.Initializer(LINK(appleEventRecordConstructor));
    table.Finalizer(LINK(appleEventDestructor));
    AddParameterMethods(table);
    table.Sub("LoadFromTemplate", LINK(appleEventLoadFromTemplate), Param("Template", AppleEventTemplateClass));
  });
}

ObjectDefinition* AppleEventDescListClass() {
  return DefineClass<AppleEventObject>("AppleEventDescList", [](auto& table) {
    auto index = Param("Index", integerType);
    table.Initializer(LINK(appleEventDescListConstructor));
    table.Finalizer(LINK(appleEventItemDestructor));
    table.Function("IntegerItem", integerType, LINK(appleEventDescListGetIntItem), index);
    table.Function("StringItem", stringType, LINK(appleEventDescListGetStrItem), index);
    table.Function("FolderItemItem", FolderItemClass, LINK(appleEventDescListGetFolderItemItem), index);
    table.Function("RecordItem", AppleEventRecordClass, LINK(appleEventDescListGetRecordItem), index);
    table.Function("BooleanItem", booleanType, LINK(appleEventDescListGetBooleanItem), index);
    table.Function("DescListItem", AppleEventDescListClass, LINK(appleEventDescListGetDescListItem), index);
    table.Function("ObjectSpecifierItem", AppleEventObjectSpecifierClass, LINK(appleEventDescListGetObjSpecItem),
                   index);
    table.Sub("AppendInteger", LINK(appleEventDescListAppendInteger), Param("Value", integerType));
    table.Sub("AppendString", LINK(appleEventDescListAppendString), Param("Value", stringType));
    table.Sub("AppendFolderItem", LINK(appleEventDescListAppendFolderItem), Param("Value", FolderItemClass));
    table.Sub("AppendRecord", LINK(appleEventDescListAppendRecord), Param("Value", AppleEventRecordClass));
    table.Sub("AppendBoolean", LINK(appleEventDescListAppendBoolean), Param("b", booleanType));
    // Shares the function behind AppendRecord, as AppendObjectSpecifier does, because each just
    // copies the descriptor of the object it is given.
    table.Sub("AppendDescList", LINK(appleEventDescListAppendRecord), Param("Value", AppleEventDescListClass));
    table.Sub("AppendObjectSpecifier", LINK(appleEventDescListAppendRecord),
              Param("Value", AppleEventObjectSpecifierClass));
    table.Property("Count", integerType, LINK(appleEventDescListCount)).Flags(0);
  });
}

// There is no initializer, so an instance made directly has an empty descriptor. Usable ones come
// from a getter or from a builder function.
ObjectDefinition* AppleEventObjectSpecifierClass() {
  return DefineClass<AppleEventObject>("AppleEventObjectSpecifier",
                                       [](auto& table) { table.Finalizer(LINK(appleEventItemDestructor)); });
}

ObjectDefinition* AppleEventTargetClass() {
  return DefineClass<AppleEventTargetObject>("AppleEventTarget", [](auto& table) {
    table.Property("Remote", booleanType, LINK(aeTargetRemoteGetter));
    table.Property("Name", stringType, LINK(aeTargetNameGetter));
    table.Property("Zone", stringType, LINK(aeTargetZoneGetter));
    table.Property("Computer", stringType, LINK(aeTargetComputerGetter));
    table.Property("PortType", stringType, LINK(aeTargetPortTypeGetter));
  });
}

void RegisterAppleEventClasses() {
  addIntrinsicClass(AppleEventClass);
  addIntrinsicClass(AppleEventRecordClass);
  addIntrinsicClass(AppleEventDescListClass);
  addIntrinsicClass(AppleEventObjectSpecifierClass);
  addIntrinsicClass(AppleEventTemplateClass);
  addIntrinsicClass(AppleEventTargetClass);
}

Ref<AppleEventObject> NewAppleEventObject(ObjectDefinition* definition, Descriptor value) {
  Ref<AppleEventObject> object = NewInstance<AppleEventObject>(definition);
  // On failure the empty reference is passed on and `value` is simply dropped, so callers have to
  // test the result.
  if (!object) return object;
  ReplaceAEDesc(object->descriptor, std::move(value));
  // Marks the descriptor as this object's, so that the finalizer disposes it.
  object->owns = true;
  return object;
}

// Nil is answered with a shared empty descriptor. It is static because the function returns a
// reference, which must outlive the call.
const Descriptor& DescriptorOf(const AppleEventObject* object) {
  static const Descriptor kNull;
  return object ? ContentsOf(object->descriptor) : kNull;
}

// For members that store 'TEXT' whatever the encoding of their argument; characters that the
// system encoding lacks cannot be kept. TextInItsEncoding avoids that by turning to UTF-16.
Descriptor SystemText(const string& text) { return {kTextType, ConvertToSystemEncoding(text).Bytes()}; }

Descriptor TextInItsEncoding(const string& text) {
  // Text already in the system encoding keeps its bytes, without a conversion.
  if (text.Encoding() == GetSystemEncoding()) return {kTextType, text.Bytes()};
  return {kUnicodeType, text.GetUTF16String().Bytes()};
}

std::optional<Descriptor> FSSpecOf(FolderItemObject* item) {
  FSSpec spec;
  // A Nil item and one that cannot be expressed as an FSSpec both give no value, so a setter then
  // leaves the old parameter standing.
  if (!item || !KRVXFSSpecFromFolderItem(&spec, item)) return std::nullopt;
  return Descriptor::Of(kFSSpecType, spec);
}

}  // namespace duzevu

using namespace duzevu;

// ---- Making them ----

AppleEventObject* newAppleEventObject(stringStorage* eventClass, stringStorage* eventID,
                                      stringStorage* targetSignature) {
  Ref<AppleEventObject> event = NewInstance<AppleEventObject>(AppleEventClass());
  if (!event) return nullptr;
  event->owns = true;
  // Passes through TicksOf unchanged and so reaches the sender as -1, the value that AEWrapper's
  // side names the default timeout.
  event->timeout = -1;
  // An empty signature addresses this process through a default ProcessNumber; otherwise the text
  // is read as a four-character code.
  Descriptor target = string(targetSignature).IsEmpty() ? Descriptor::Of(kProcessType, ProcessNumber())
                                                        : Descriptor::Of(kSignatureType, Code(targetSignature));
  ReplaceAEDesc(event->descriptor, Descriptor::Event(Code(eventClass), Code(eventID), target));
  // The caller receives the reference and has to release it.
  return event.Detach();
}

void appleEventNewConstructor(AppleEventObject* self, stringStorage* eventClass, stringStorage* eventID,
                              stringStorage* bundleID) {
  self->owns = true;
  self->timeout = -1;
  string bundle(bundleID);
  // Unlike newAppleEventObject, a target given here is a bundle identifier, stored as its bytes
  // and not as a four-character code.
  Descriptor target =
      bundle.IsEmpty() ? Descriptor::Of(kProcessType, ProcessNumber()) : Descriptor(kBundleType, bundle.Bytes());
  ReplaceAEDesc(self->descriptor, Descriptor::Event(Code(eventClass), Code(eventID), target));
}

void appleEventRecordConstructor(AppleEventObject* self) {
  // Without a list or record put in first, ContentsToChange would have nothing to change and every
  // setter would be ignored.
  ReplaceAEDesc(self->descriptor, Descriptor::Record());
  self->owns = self->record = true;
}

void appleEventDescListConstructor(AppleEventObject* self) {
  // An empty list has to exist before anything can be appended to it.
  ReplaceAEDesc(self->descriptor, Descriptor::List());
  self->owns = self->record = true;
}

// A descriptor is the C interface's AEDesc, which callers fill and read in place, and an object that only borrowed it
// leaves it alone; so the record keeps it as it is and disposes it by hand.
void appleEventDestructor(AppleEventObject* self) {
  // A borrowed descriptor belongs to someone else, who may still be using it.
  if (!self->owns) return;
  DisposeAEDesc(self->descriptor);
  DisposeAEDesc(self->reply);
  // Cleared because it may point at the reply just disposed.
  self->replyPtr = nullptr;
}

// Lists and specifiers are never sent, so there is no reply to dispose.
void appleEventItemDestructor(AppleEventObject* self) {
  if (self->owns) DisposeAEDesc(self->descriptor);
}

// ---- Parameters ----

int32_t appleEventGetIntParam(AppleEventObject* self, stringStorage* keyword) {
  // A value of another type is coerced when possible, so the parameter need not have been stored
  // as an integer.
  return Read<int32_t>(FindParam(self, keyword), kLongType);
}

void appleEventSetIntParam(AppleEventObject* self, stringStorage* keyword, int32_t value) {
  Put(self, keyword, Descriptor::Of(kLongType, value));
}

float appleEventGetSingleParam(AppleEventObject* self, stringStorage* keyword) {
  // The stored value is coerced to single precision, so one written as a double may lose digits.
  return Read<float>(FindParam(self, keyword), kSingleType);
}

void appleEventSetSingleParam(AppleEventObject* self, stringStorage* keyword, float value) {
  Put(self, keyword, Descriptor::Of(kSingleType, value));
}

double appleEventGetDoubleParam(AppleEventObject* self, stringStorage* keyword) {
  return Read<double>(FindParam(self, keyword), kDoubleType);
}

void appleEventSetDoubleParam(AppleEventObject* self, stringStorage* keyword, double value) {
  Put(self, keyword, Descriptor::Of(kDoubleType, value));
}

uint8_t appleEventGetBooleanParam(AppleEventObject* self, stringStorage* keyword) {
  return ReadBoolean(FindParam(self, keyword));
}

void appleEventSetBooleanParam(AppleEventObject* self, stringStorage* keyword, uint8_t value) {
  // Boolean settles the stored byte as 0 or 1 before it goes into the event.
  Put(self, keyword, Boolean(value));
}

stringStorage* appleEventGetStringParam(AppleEventObject* self, stringStorage* keyword) {
  // Missing or unreadable text gives an empty string, just like a parameter that holds empty text.
  return ReadText(FindParam(self, keyword)).ExtractStringStorage();
}

void appleEventSetStringParam(AppleEventObject* self, stringStorage* keyword, stringStorage* value) {
  // Stored as 'TEXT' even when the argument is Unicode text.
  Put(self, keyword, SystemText(string(value)));
}

stringStorage* appleEventGetMacTypeParam(AppleEventObject* self, stringStorage* keyword) {
  return ReadCode(FindParam(self, keyword), kTypeType).ExtractStringStorage();
}

void appleEventSetMacTypeParam(AppleEventObject* self, stringStorage* keyword, stringStorage* value) {
  // Stores a code of the type kind; the enumerated setter writes the same four bytes under
  // kEnumType, so that the receiver can tell them apart.
  Put(self, keyword, Descriptor::Of(kTypeType, Code(value)));
}

stringStorage* appleEventGetEnumeratedParam(AppleEventObject* self, stringStorage* keyword) {
  return ReadCode(FindParam(self, keyword), kEnumType).ExtractStringStorage();
}

void appleEventSetEnumeratedParam(AppleEventObject* self, stringStorage* keyword, stringStorage* value) {
  Put(self, keyword, Descriptor::Of(kEnumType, Code(value)));
}

FolderItemObject* appleEventGetFolderItemParam(AppleEventObject* self, stringStorage* keyword) {
  // Nil when the parameter is absent or cannot be coerced to an FSSpec.
  return ReadFolderItem(FindParam(self, keyword));
}

void appleEventSetFolderItemParam(AppleEventObject* self, stringStorage* keyword, FolderItemObject* value) {
  // A Nil item does not clear the parameter; appleEventSetNullParam is the way to do that.
  Put(self, keyword, FSSpecOf(value));
}

AppleEventObject* appleEventGetDescListParam(AppleEventObject* self, stringStorage* keyword) {
  // The list is a copy, so appending to it does not change the event. It has to be stored again
  // with the setter.
  return ReadObject(FindParam(self, keyword), AppleEventDescListClass(), kListType);
}

AppleEventObject* appleEventGetDescParam(AppleEventObject* self, stringStorage* keyword) {
  return ReadObject(FindParam(self, keyword), AppleEventObjectSpecifierClass(), kSpecifierType);
}

AppleEventObject* appleEventGetRecordParam(AppleEventObject* self, stringStorage* keyword) {
  // Asking for a record also sets the `record` flag on the new object, through ReadObject.
  return ReadObject(FindParam(self, keyword), AppleEventRecordClass(), kRecordType);
}

void appleEventSetDescParam(AppleEventObject* self, stringStorage* keyword, AppleEventObject* value) {
  // The descriptor is copied at this moment, so nested lists and records should be filled before
  // they are set; later changes to `value` do not reach the event.
  Put(self, keyword, ObjectValue(value));
}

// Stores an empty descriptor under the key, which differs from passing Nil to another setter: that
// leaves the parameter alone.
void appleEventSetNullParam(AppleEventObject* self, stringStorage* keyword) { Put(self, keyword, Descriptor()); }

uint8_t appleEventSend(AppleEventObject* self) {
  if (!self) return false;
  Descriptor reply;
  // Asks for a reply and so waits for it, up to the timeout. A nonzero status returns early,
  // leaving the reply of an earlier successful send in place.
  if (SendEvent(ContentsOf(self->descriptor), &reply, kSendMode, TicksOf(self->timeout)) != 0) return false;
  // Disposal of the old reply is tied to this replacement, so an object that has sent several
  // events holds just the latest reply.
  ReplaceAEDesc(self->reply, std::move(reply));
  // Points into the object itself and is set only after the reply is filled, so the getters do not
  // see a half-made one.
  self->replyPtr = &self->reply;
  return true;
}

// ---- The reply ----

stringStorage* appleEventReplyStringGetter(AppleEventObject* self, intptr_t) {
  return ReadText(ReplyParam(self)).ExtractStringStorage();
}

void appleEventReplyStringSetter(AppleEventObject* self, intptr_t, stringStorage* value) {
  // Changes the local copy of the reply; nothing is sent by it.
  PutReply(self, SystemText(string(value)));
}

uint8_t appleEventReplyBooleanGetter(AppleEventObject* self, intptr_t) { return ReadBoolean(ReplyParam(self)); }

void appleEventReplyBooleanSetter(AppleEventObject* self, intptr_t, uint8_t value) { PutReply(self, Boolean(value)); }

int32_t appleEventReplyIntegerGetter(AppleEventObject* self, intptr_t) {
  // Yields 0 without a reply, so the result of Send is what tells a failed event from an answer of
  // 0.
  return Read<int32_t>(ReplyParam(self), kLongType);
}

void appleEventReplyIntegerSetter(AppleEventObject* self, intptr_t, int32_t value) {
  PutReply(self, Descriptor::Of(kLongType, value));
}

stringStorage* appleEventReply4CharCodeGetter(AppleEventObject* self, intptr_t type) {
  // `type` is the Argument given with the property, kEnumType or kTypeType, carried as an
  // intptr_t.
  return ReadCode(ReplyParam(self), static_cast<DescType>(type)).ExtractStringStorage();
}

void appleEventReply4CharCodeSetter(AppleEventObject* self, intptr_t type, stringStorage* value) {
  PutReply(self, Descriptor::Of(static_cast<DescType>(type), Code(value)));
}

float appleEventReplySingleGetter(AppleEventObject* self, intptr_t) {
  return Read<float>(ReplyParam(self), kSingleType);
}

void appleEventReplySingleSetter(AppleEventObject* self, intptr_t, float value) {
  PutReply(self, Descriptor::Of(kSingleType, value));
}

double appleEventReplyDoubleGetter(AppleEventObject* self, intptr_t) {
  return Read<double>(ReplyParam(self), kDoubleType);
}

void appleEventReplyDoubleSetter(AppleEventObject* self, intptr_t, double value) {
  PutReply(self, Descriptor::Of(kDoubleType, value));
}

FolderItemObject* appleEventReplyFolderItemGetter(AppleEventObject* self, intptr_t) {
  return ReadFolderItem(ReplyParam(self));
}

void appleEventReplyFolderItemSetter(AppleEventObject* self, intptr_t, FolderItemObject* value) {
  // With no FSSpec to be had from the item, the reply keeps its direct object.
  PutReply(self, FSSpecOf(value));
}

AppleEventObject* appleEventReplyObjSpecGetter(AppleEventObject* self, intptr_t) {
  // The new object holds its own copy, so it remains usable after another Send replaces the reply.
  return ReadObject(ReplyParam(self), AppleEventObjectSpecifierClass(), kSpecifierType);
}

AppleEventObject* appleEventReplyDescListGetter(AppleEventObject* self, intptr_t) {
  return ReadObject(ReplyParam(self), AppleEventDescListClass(), kListType);
}

AppleEventObject* appleEventReplyRecordGetter(AppleEventObject* self, intptr_t) {
  return ReadObject(ReplyParam(self), AppleEventRecordClass(), kRecordType);
}

void appleEventReplyObjSpecSetter(AppleEventObject* self, intptr_t, AppleEventObject* value) {
  // Serves specifiers, lists and records, since the copied descriptor brings its own type with it.
  PutReply(self, ObjectValue(value));
}

void* appleEventPtrGetter(AppleEventObject* self, intptr_t which) {
  if (!self) return nullptr;
  // Gives the address of the object's own descriptor, not a copy, so it is good only as long as
  // the object lives. The reply's pointer may be null.
  return which == 0 ? &self->descriptor : self->replyPtr;
}

// ---- AppleEventDescList ----

namespace {

// As with FindParam, the pointer leads into the list, so it must not be kept across an append.
const Descriptor* ItemOf(const AppleEventObject* self, int32_t index) {
  return self ? ContentsOf(self->descriptor).Item(index) : nullptr;
}

void Append(AppleEventObject* self, std::optional<Descriptor> value) {
  Descriptor* list = self ? ContentsToChange(self->descriptor) : nullptr;
  // Index 0 adds at the end. A missing value adds nothing, so the count does not grow.
  if (list && value) list->PutItem(0, std::move(*value));
}

}  // namespace

int32_t appleEventDescListGetIntItem(AppleEventObject* self, int32_t index) {
  return Read<int32_t>(ItemOf(self, index), kLongType);
}

stringStorage* appleEventDescListGetStrItem(AppleEventObject* self, int32_t index) {
  const Descriptor* item = ItemOf(self, index);
  // Coerces to 'TEXT' even an item that is stored as UTF-16, unlike ReadText, and returns null
  // when there is no such item or no text form.
  std::optional<Descriptor> text = item ? item->CoercedTo(kTextType) : std::nullopt;
  return text ? string::ConstructFromBuffer(text->Bytes().data(), text->Bytes().size()).ExtractStringStorage()
              : nullptr;
}

FolderItemObject* appleEventDescListGetFolderItemItem(AppleEventObject* self, int32_t index) {
  return ReadFolderItem(ItemOf(self, index));
}

AppleEventObject* appleEventDescListGetRecordItem(AppleEventObject* self, int32_t index) {
  // Changing the returned record leaves the list's item as it was.
  return ReadObject(ItemOf(self, index), AppleEventRecordClass(), kRecordType);
}

uint8_t appleEventDescListGetBooleanItem(AppleEventObject* self, int32_t index) {
  return ReadBoolean(ItemOf(self, index));
}

AppleEventObject* appleEventDescListGetDescListItem(AppleEventObject* self, int32_t index) {
  return ReadObject(ItemOf(self, index), AppleEventDescListClass(), kListType);
}

AppleEventObject* appleEventDescListGetObjSpecItem(AppleEventObject* self, int32_t index) {
  return ReadObject(ItemOf(self, index), AppleEventObjectSpecifierClass(), kSpecifierType);
}

void appleEventDescListAppendInteger(AppleEventObject* self, int32_t value) {
  Append(self, Descriptor::Of(kLongType, value));
}

void appleEventDescListAppendString(AppleEventObject* self, stringStorage* value) {
  Append(self, SystemText(string(value)));
}

void appleEventDescListAppendFolderItem(AppleEventObject* self, FolderItemObject* value) {
  // A Nil item, or one without an FSSpec, is skipped and leaves no gap in the list.
  Append(self, FSSpecOf(value));
}

void appleEventDescListAppendRecord(AppleEventObject* self, AppleEventObject* value) {
  // The copy is complete before the list is changed, so a list can even be appended to itself: one
  // of two items then has three, the last a list of two.
  Append(self, ObjectValue(value));
}

void appleEventDescListAppendBoolean(AppleEventObject* self, uint8_t value) { Append(self, Boolean(value)); }

// A Nil object is counted through the shared empty descriptor, so no separate test is needed.
int32_t appleEventDescListCount(AppleEventObject* self, intptr_t) { return DescriptorOf(self).Count(); }

// ---- AppleEventTarget ----

uint8_t aeTargetRemoteGetter(AppleEventTargetObject*, intptr_t) { return false; }
// The text properties of a target are null strings, in keeping with Remote, which is false for
// every target.
stringStorage* aeTargetNameGetter(AppleEventTargetObject*, intptr_t) { return nullptr; }
stringStorage* aeTargetZoneGetter(AppleEventTargetObject*, intptr_t) { return nullptr; }
stringStorage* aeTargetComputerGetter(AppleEventTargetObject*, intptr_t) { return nullptr; }
stringStorage* aeTargetPortTypeGetter(AppleEventTargetObject*, intptr_t) { return nullptr; }
// No event is made for a target, so callers get Nil; events are made by the constructor or
// newAppleEventObject.
AppleEventObject* aeTargetNewAppleEvent(AppleEventTargetObject*) { return nullptr; }
