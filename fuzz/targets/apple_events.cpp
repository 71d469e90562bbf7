// AppleEvent templates, loaded into an event, a record and a list, and the descriptors they make, read back through
// every typed getter and the descriptor calls that plug-ins use.

#include "duzevu/apple_events.h"
#include "apple_events/apple_event_object.h"
#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "duzevu/apple_event_records.h"
#include "duzevu/apple_event_utilities.h"
#include "fuzz_support.h"

namespace duzevu::fuzz {
namespace {

// Asks for the same parameter as one type after another, whatever type it really has. Results that
// come with a reference are adopted at once, so that they are released.
void ReadParameter(AppleEventObject* object, const string& key) {
  appleEventGetIntParam(object, key.get());
  appleEventGetDoubleParam(object, key.get());
  appleEventGetBooleanParam(object, key.get());
  string::Adopt(appleEventGetStringParam(object, key.get()));
  string::Adopt(appleEventGetMacTypeParam(object, key.get()));
  Adopt(appleEventGetFolderItemParam(object, key.get()));
  Adopt(appleEventGetRecordParam(object, key.get()));
  if (Ref<AppleEventObject> list = Adopt(appleEventGetDescListParam(object, key.get()))) {
    // Items count from 1. Three are asked for whatever the list's length, so short lists are also
    // read past their end.
    for (int32_t i = 1; i <= 3; ++i) {
      appleEventDescListGetIntItem(list.get(), i);
      string::Adopt(appleEventDescListGetStrItem(list.get(), i));
      Adopt(appleEventDescListGetFolderItemItem(list.get(), i));
    }
  }
}

// The calls of a plug-in, on every item of the descriptor, a few levels down.
void Walk(const AEDesc& desc, int depth) {
  AEDescriptorSize(&desc);
  uint8_t text[256];
  // A Pascal string starts with a length byte, so the limit is 255 characters in a buffer of 256.
  DescToPString(&desc, text, sizeof text - 1);
  int32_t number;
  DescToInteger(&desc, &number);
  stringStorage* found = nullptr;
  if (DescToString(&desc, &found) == 0) string::Adopt(found);
  FSSpec spec;
  DescToFSSpec(&desc, &spec);
  int32_t count = AEDescriptorCount(&desc);
  // At most 16 items are visited, and descriptors at depth 8 are not opened further, which bounds
  // the time that a deeply nested template can take.
  for (int32_t i = 1; i <= std::min(count, 16) && depth < 8; ++i) {
    uint32_t keyword;
    // Zeroed first, because it is disposed of below even when the item could not be fetched.
    AEDesc item = {};
    if (AEDescriptorItem(&desc, i, &keyword, &item) == 0) Walk(item, depth + 1);
    AEDescriptorDispose(&item);
  }
}

// The input is a key, a NUL, a variable name, a NUL and then the template's text.
void Exercise(Input& input) {
  string key = Bytes(input.Text());
  string variable = Bytes(input.Text());
  string text = Bytes(input.Rest());
  for (ObjectDefinition* kind : {AppleEventClass(), AppleEventRecordClass(), AppleEventDescListClass()}) {
    auto source = NewInstance<AppleEventTemplateObject>(AppleEventTemplateClass());
    // Extracting takes the storage out of a string, so a copy gives it up and the text remains for
    // the next kind.
    source->text = string(text).ExtractStringStorage();
    // In a template that mentions them, the variable stands for 7 and the key for the variable's
    // name.
    aeTemplateSetIntParam(source.get(), variable.get(), 7);
    aeTemplateSetStringParam(source.get(), key.get(), variable.get());
    auto object = NewInstance<AppleEventObject>(kind);
    if (kind == AppleEventClass()) {
      appleEventNewConstructor(object.get(), string("test").get(), string("echo").get(), string().get());
    }
    appleEventLoadFromTemplate(object.get(), source.get());
    // Reads the direct object, whose keyword is "----", and the parameter that the input itself
    // names.
    for (const string& name : {string("----"), key}) ReadParameter(object.get(), name);
    if (auto* desc = static_cast<const AEDesc*>(appleEventPtrGetter(object.get(), 0))) Walk(*desc, 0);
  }
}

// The first field of each seed is a keyword that its template sets, so the read by key finds
// something: "list" in the second, "rec" in the last.
void MakeSeeds(Seeds& seeds) {
  // The length is given because a view made from the bare literal would end at the NUL and be
  // empty.
  auto nul = std::string_view("\0", 1);
  seeds.Add({"name", nul, "count", nul, "----  TEXT  \"hello\", name  long  #70000, file  type  'abcd'"});
  seeds.Add({"list", nul, "x", nul, "list  [long  #1, TEXT  $x, {want  type  'prop', seld  enum  'pnam'}]"});
  seeds.Add({"bin", nul, "v", nul, "----  tdta  $binary\n48656C6C6F\n6c6C\n$end\nbin  shor  #-2"});
  seeds.Add({"rec", nul, "n", nul, "rec  {a  {b  {c  long  $n}}, d  [TEXT  \"\"]}\r\n----  bool  'true'"});
}

}  // namespace

const Target kTarget = {Exercise, MakeSeeds};

}  // namespace duzevu::fuzz
