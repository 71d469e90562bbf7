/*
 * Converts texts from one encoding to another with a converter object that a program can use
 * repeatedly. getTextConverter opens the Transcoder and stores it in the object together with the
 * codes; each later convert uses that same Transcoder and gives a text in the target encoding.
 */
#include <memory>

#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "text/encodings.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {

struct TextConverterObject : RuntimeObject {
  TextEncoding source;
  TextEncoding target;
  std::unique_ptr<Transcoder> converter;  // none when the two are the same
};

ObjectDefinition* TextConverterClass() {
  return DefineClass<TextConverterObject>("TextConverter", [](auto& table) {
    table.Finalizer(LINK(textConverterDestructor));
    table.Function("convert", stringType, LINK(textConverterConvert), Param("text", stringType));
    table.Sub("clear", LINK(textConverterClear));
  });
}

}  // namespace duzevu

using namespace duzevu;

TextConverterObject* getTextConverter(TextEncodingObject* source, TextEncodingObject* target) {
  if (!source || !target) return nullptr;
  std::unique_ptr<Transcoder> converter;
  // Equal codes need no Transcoder, so an empty pointer here means nothing to convert and not a
  // failure.
  if (source->code != target->code) {
    // Opened before the object is made, so a pair that cannot be converted gives nil and no object
    // without its converter. If the instance then fails, the unique_ptr closes the Transcoder.
    converter = Transcoder::Open(source->code, target->code);
    if (!converter) return nullptr;
  }
  auto self = NewInstance<TextConverterObject>(TextConverterClass());
  if (!self) return nullptr;
  self->source = source->code;
  self->target = target->code;
  self->converter = std::move(converter);
  return self.Detach();
}

stringStorage* textConverterConvert(TextConverterObject* self, stringStorage* text) {
  // With equal codes the text only needs the target's tag.
  if (!self->converter) return string(text).Tagged(self->target).ExtractStringStorage();
  return ConvertTextMacOS(*self->converter, text, self->target).ExtractStringStorage();
}

// Each convert takes a whole text and leaves the converter reset, so no state is left between calls to clear.
void textConverterClear(TextConverterObject*) {}

void textConverterDestructor(TextConverterObject* self) { DestroyMembersLast(self); }
