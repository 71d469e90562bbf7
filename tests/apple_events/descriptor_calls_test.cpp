/*
 * Builds an Apple event record with two parameters through the runtime setters, then reads it back
 * with the C descriptor calls: by index, by keyword, as raw bytes and coerced to text. Descriptors
 * fetched from the record are disposed here separately from it. The calls expected to fail each
 * pin a status code, and null arguments must give zero or null instead of an error.
 */
#include "apple_events/apple_event_object.h"
#include "core/definitions/registry.h"
#include "core/names.h"
#include "duzevu/apple_event_records.h"
#include "duzevu/plugin_apple_events.h"
#include "support/testing.h"

namespace duzevu {
namespace {

TEST(DescriptorCalls, ReadDescriptors) {
  ClassOfDefinition(AppleEventRecordClass());
  auto record = NewInstance<AppleEventObject>(AppleEventRecordClass());
  appleEventSetIntParam(record.get(), string("size").get(), 12);
  appleEventSetStringParam(record.get(), string("name").get(), string("abc").get());
  const AEDesc* desc = ZADAAccessAppleEvent(record.get());
  ASSERT_EQ(desc, &record->descriptor);
  EXPECT_EQ(desc->descriptorType, FourCharCode("reco"));
  EXPECT_EQ(AEDescriptorCount(desc), 2);
  // A record reports no bytes of its own, so the count, not the size, tells whether it has
  // entries.
  EXPECT_EQ(AEDescriptorSize(desc), 0);

  AEDesc item{};
  uint32_t keyword = 0;
  // Indexes start at 1 and follow the order of the setter calls, so "name", set second, is item 2.
  ASSERT_EQ(AEDescriptorItem(desc, 2, &keyword, &item), 0);
  EXPECT_EQ(keyword, FourCharCode("name"));
  EXPECT_EQ(item.descriptorType, FourCharCode("TEXT"));
  char bytes[8] = {};
  // The limit of 2 cuts "abc" to "ab", and the zeroed buffer supplies the terminator.
  EXPECT_EQ(AEDescriptorBytes(&item, bytes, 2), 2);
  EXPECT_EQ(std::string(bytes), "ab");
  AEDescriptorDispose(&item);
  EXPECT_EQ(item.descriptorType, FourCharCode("null"));
  EXPECT_EQ(item.dataHandle, nullptr);

  AEDesc value{};
  ASSERT_EQ(AEDescriptorParameter(desc, FourCharCode("size"), &value), 0);
  AEDesc text{};
  ASSERT_EQ(AEDescriptorCoerce(&value, FourCharCode("TEXT"), &text), 0);
  // The number 12 becomes the two characters "12".
  EXPECT_EQ(AEDescriptorSize(&text), 2);
  EXPECT_EQ(AEDescriptorCoerce(&value, FourCharCode("list"), &item), kAECoercionFailed);
  EXPECT_EQ(AEDescriptorItem(&value, 1, nullptr, &item), kAEWrongDataType);
  EXPECT_EQ(AEDescriptorItem(desc, 3, nullptr, &item), kAEIllegalIndex);
  EXPECT_EQ(AEDescriptorParameter(desc, FourCharCode("none"), &item), kAEDescriptorNotFound);
  EXPECT_EQ(AEDescriptorAttribute(desc, FourCharCode("evcl"), &item), kAEDescriptorNotFound);
  AEDescriptorDispose(&value);
  AEDescriptorDispose(&text);

  EXPECT_EQ(AEDescriptorCount(nullptr), 0);
  // Plug-ins find them by name.
  ClassOfDefinition(AppleEventClass());
  for (const char* name : {"AEDescriptorItem", "AEDescriptorDispose", "getNamedObjectDescriptor"}) {
    EXPECT_NE(resolveRelocEntry(name), nullptr) << name;
  }
  EXPECT_EQ(ZADAAccessAppleEvent(nullptr), nullptr);
  EXPECT_EQ(ZADAAccessAppleEventReply(nullptr), nullptr);
}

}  // namespace
}  // namespace duzevu
