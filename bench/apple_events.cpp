// Growth: each baseline is the same work on a tenth of the items.

#include <string>

#include "apple_events/apple_event_object.h"
#include "bench.h"
#include "core/definitions/registry.h"

namespace duzevu::bench {
namespace {

constexpr int32_t kFew = 1'000, kMany = 10 * kFew;
constexpr double kLinear = 15;

// A list built item by item and read back, as a program fills and walks an AppleEventDescList.
Body FillAndRead(int32_t count) {
  return [=](State& state) {
    for (auto _ : state) {
      auto list = NewInstance<AppleEventObject>(AppleEventDescListClass());
      for (int32_t i = 0; i < count; ++i) appleEventDescListAppendInteger(list.get(), i);
      for (int32_t i = 1; i <= count; ++i) DoNotOptimize(appleEventDescListGetIntItem(list.get(), i));
    }
  };
}

// An event whose template puts that many nested records, sent to a handler that answers with them.
int32_t Answer(const AEDesc* event, AEDesc* reply, intptr_t) {
  if (Descriptor* answer = ContentsToChange(*reply))
    answer->Put(kDirectObject, *ContentsOf(*event).Find(kDirectObject));
  return 0;
}

Body SendRecords(int32_t count) {
  return [=](State& state) {
    InstallEventHandler(FourCharCode("bnch"), FourCharCode("echo"), Answer, 0);
    std::string text = "----  list  {\n";
    // Keys of four digits: a list in a template is a record of distinct keys, coerced.
    for (int32_t i = 0; i < count; ++i) {
      std::string key = std::to_string(10'000 + i).substr(1);
      text += key + "  reco  {\nname  TEXT  \"a name\"\nsize  long  #42\n}\n";
    }
    text += "}\n";
    auto source = NewInstance<AppleEventTemplateObject>(AppleEventTemplateClass());
    source->text = string(text, kEncodingUTF8).ExtractStringStorage();
    for (auto _ : state) {
      auto event = Adopt(newAppleEventObject(string("bnch").get(), string("echo").get(), nullptr));
      appleEventLoadFromTemplate(event.get(), source.get());
      DoNotOptimize(appleEventSend(event.get()));
    }
  };
}

const Case kList("apple_events", "fill and read a list, ten times as many", kLinear, FillAndRead(kMany),
                 FillAndRead(kFew));
const Case kSend("apple_events", "load and send a template, ten times as many records", kLinear,
                 SendRecords(kMany / 10), SendRecords(kFew / 10));

}  // namespace
}  // namespace duzevu::bench
