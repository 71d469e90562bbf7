/*
 * Installs a handler, builds an event from a text template, sends it and shows the reply. The
 * handler must be installed before the send, and the template's parameter filled in before the
 * event is loaded from it.
 */
#include "apple_events/apple_event_object.h"
#include "core/definitions/registry.h"
#include "duzevu/apple_event_utilities.h"
#include "tour.h"

using namespace duzevu;

namespace {

// Answers with the direct object in capitals.
int32_t Shout(const AEDesc* event, AEDesc* reply, intptr_t) {
  const Descriptor* direct = ContentsOf(*event).Find(kDirectObject);
  Descriptor* answer = ContentsToChange(*reply);
  // An event without a direct object is refused.
  if (!direct || !answer) return kAEParameterError;
  std::string text = direct->Bytes();
  // toupper is undefined for negative values, which a plain char above 127 may have, hence the
  // cast.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  answer->Put(kDirectObject, Descriptor(kTextType, text));
  return 0;
}

}  // namespace

void VisitAppleEvents() {
  InstallAEHandler(FourCharCode("tour"), FourCharCode("shou"), Shout);
  auto source = NewInstance<AppleEventTemplateObject>(AppleEventTemplateClass());
  // `$words` is a placeholder that the next call fills by name; `#3` is a literal number, read
  // back below as "size".
  source->text = string("----  TEXT  $words\r\nsize  long  #3\r\n").ExtractStringStorage();
  aeTemplateSetStringParam(source.get(), string("words").get(), string("hello there").get());

  auto event = Adopt(newAppleEventObject(string("tour").get(), string("shout").get(), nullptr));
  appleEventLoadFromTemplate(event.get(), source.get());
  Show("parameter size", appleEventGetIntParam(event.get(), string("size").get()));
  Show("sent", appleEventSend(event.get()));
  Show("the reply", string::Adopt(appleEventReplyStringGetter(event.get(), 0)));
}
