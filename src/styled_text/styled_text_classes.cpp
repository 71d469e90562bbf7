/*
 * Describes the StyledText, StyleRun, Range and Paragraph classes to the runtime and holds the
 * functions behind their members. InitStyledTextClass registers the four classes. A StyledText's
 * functions check for its store and pass the call on to it; without one they do nothing or return
 * null, 0 or false. Runs, ranges and paragraphs are handed out as new objects, so changing one
 * leaves the text alone.
 */
#include "styled_text/styled_text_classes.h"

#include <memory>

#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "duzevu/exceptions.h"
#include "styled_text/style_runs.h"

namespace duzevu {

struct StyledTextData : RuntimeObject {
  std::unique_ptr<StyledTextBaseImp> store;  // without one, nothing can be read or changed
};

namespace {

// Works for classes whose instances have `start` and `length`. The result is null when no instance
// could be made, so a caller must test it before filling in more.
template <class Instance>
Ref<Instance> NewRange(ObjectDefinition* definition, TextRange range) {
  auto object = NewInstance<Instance>(definition);
  if (!object) return nullptr;
  object->start = range.start;
  object->length = range.length;
  return object;
}

}  // namespace

ObjectDefinition* StyledTextClass() {
  return DefineClass<StyledTextData>("StyledText", [](auto& table) {
    // With Length left out, a range is the one character at Start.
    auto start = Param("Start", integerType), length = Optional("Length", integerType, 1);
    auto index = Param("Index", integerType);
    auto run = Param("Run", StyleRunClass);
    table.Initializer(LINK(StyledTextClassInitializer));
    table.Finalizer(LINK(StyledTextClassFinalizer));
    table.Function("Text", stringType, LINK(StyledTextGetter), LINK(StyledTextSetter));
    table.Function("Bold", booleanType, LINK(StyledTextGetBold), LINK(StyledTextSetBold), start, length);
    table.Function("Italic", booleanType, LINK(StyledTextGetItalic), LINK(StyledTextSetItalic), start, length);
    table.Function("Underline", booleanType, LINK(StyledTextGetUnderline), LINK(StyledTextSetUnderline), start, length);
    table.Function("Font", stringType, LINK(StyledTextGetFont), LINK(StyledTextSetFont), start, length);
    table.Function("Size", singleType, LINK(StyledTextGetSize), LINK(StyledTextSetSize), start, length);
    table.Function("TextColor", colourType, LINK(StyledTextGetColor), LINK(StyledTextSetColor), start, length);
    table.Function("StyleRunCount", integerType, LINK(StyledTextRunCountGetter));
    table.Function("StyleRun", StyleRunClass, LINK(StyledTextRunGetter), index);
    table.Function("StyleRunRange", TextRangeClass, LINK(TextRangeGetter), index);
    table.Sub("InsertStyleRun", LINK(InsertStyledTextRun), run, index);
    table.Sub("AppendStyleRun", LINK(AppendStyledTextRun), run);
    table.Sub("RemoveStyleRun", LINK(RemoveStyledTextRun), index);
    table.Function("ParagraphCount", integerType, LINK(StyledTextParagraphCountGetter));
    table.Function("Paragraph", ParagraphClass, LINK(StyledTextParagraphGetter), index);
    // Alignment is written here by paragraph index but read from a Paragraph's field, which is a
    // copy.
    table.Setter("ParagraphAlignment", integerType, LINK(StyledTextSetAlignment), index);
  });
}

ObjectDefinition* StyleRunClass() {
  return DefineClass<StyleRunData>("StyleRun", [](auto& table) {
    table.Finalizer(LINK(StyleRunKXDestructor));
    table.Sub("Constructor", LINK(StyleRunKXConstructor), Optional("v", stringType, ""));
    table.Field("Bold", booleanType, &StyleRunData::bold);
    table.Field("Italic", booleanType, &StyleRunData::italic);
    table.Field("Underline", booleanType, &StyleRunData::underline);
    table.Field("TextColor", colourType, &StyleRunData::textColor);
    table.Field("Size", singleType, &StyleRunData::size);
  });
}

ObjectDefinition* TextRangeClass() {
  return DefineClass<TextRangeData>("Range", [](auto& table) {
    table.Field("StartPos", integerType, &TextRangeData::start);
    // Worked out on each read, so it follows a change of StartPos or Length.
    table.Property("EndPos", integerType, LINK(RangeEndPosGetter));
    table.Field("Length", integerType, &TextRangeData::length);
  });
}

ObjectDefinition* ParagraphClass() {
  // Paragraph builds on Range, and NewRange fills in the start and length that it has from there.
  return DefineClass<ParagraphData>("Paragraph", TextRangeClass, [](auto& table) {
    table.Field("Alignment", integerType, &ParagraphData::alignment);
    table.Constant("AlignDefault", kAlignDefault);
    table.Constant("AlignLeft", kAlignLeft);
    table.Constant("AlignCenter", kAlignCenter);
    table.Constant("AlignRight", kAlignRight);
  });
}

void InitStyledTextClass() {
  for (auto define : {StyledTextClass, StyleRunClass, TextRangeClass, ParagraphClass}) addIntrinsicClass(define);
}

}  // namespace duzevu

using namespace duzevu;

// The new store already has one empty run, so a style can be set at position 0 before there is any
// text.
void StyledTextClassInitializer(StyledTextData* self) { self->store = std::make_unique<StyledTextBaseImp>(); }

void StyledTextClassFinalizer(StyledTextData* self) { DestroyMembersLast(self); }

stringStorage* StyledTextGetter(StyledTextData* self) {
  return self->store ? self->store->GetText().ExtractStringStorage() : nullptr;
}

void StyledTextSetter(StyledTextData* self, stringStorage* text) {
  // The old runs go, and their styles and alignments with them; the new text has the default
  // style.
  if (self->store) self->store->SetText(text);
}

// Only the byte 1 sets a Boolean.
#define BOOLEAN_ATTRIBUTE(Name)                                                                  \
  uint8_t StyledTextGet##Name(StyledTextData* self, int32_t start, int32_t length) {             \
    return self->store && self->store->Get##Name##Range(start, length);                          \
  }                                                                                              \
  void StyledTextSet##Name(StyledTextData* self, int32_t start, int32_t length, uint8_t value) { \
    if (self->store) self->store->Set##Name##Range(start, length, value == 1);                   \
  }

// The getters don't ask for `mixed`, so a range whose runs disagree reads as true, like one that
// is wholly set.
BOOLEAN_ATTRIBUTE(Bold)
BOOLEAN_ATTRIBUTE(Italic)
BOOLEAN_ATTRIBUTE(Underline)

stringStorage* StyledTextGetFont(StyledTextData* self, int32_t start, int32_t length) {
  // An empty name can mean no font, several fonts or a range outside the text.
  return self->store ? self->store->GetFontRange(start, length).ExtractStringStorage() : nullptr;
}

void StyledTextSetFont(StyledTextData* self, int32_t start, int32_t length, stringStorage* font) {
  if (self->store) self->store->SetFontRange(start, length, font);
}

float StyledTextGetSize(StyledTextData* self, int32_t start, int32_t length) {
  // A range with several sizes reads as -1, one outside the text as 0.
  return self->store ? self->store->GetSizeRange(start, length) : 0;
}

void StyledTextSetSize(StyledTextData* self, int32_t start, int32_t length, float size) {
  if (self->store) self->store->SetSizeRange(start, length, size);
}

uint32_t StyledTextGetColor(StyledTextData* self, int32_t start, int32_t length) {
  // Several colors read as 0xFFFFFFFF, the same as a run that has this very value.
  return self->store ? self->store->GetColorRange(start, length) : 0;
}

void StyledTextSetColor(StyledTextData* self, int32_t start, int32_t length, uint32_t color) {
  if (self->store) self->store->SetColorRange(start, length, color);
}

// Counting merges the runs first, so indexes below this count also fit InsertStyleRun,
// RemoveStyleRun and StyleRunRange until the next change.
int32_t StyledTextRunCountGetter(StyledTextData* self) { return self->store ? self->store->StyleRunCount() : 0; }

StyleRunData* StyledTextRunGetter(StyledTextData* self, int32_t index) {
  return self->store ? self->store->GetStyleRun(index).Detach() : nullptr;
}

TextRangeData* TextRangeGetter(StyledTextData* self, int32_t index) {
  // Nothing is merged here: right after a style change the index counts the split runs.
  return self->store ? self->store->MakeTextRangeForStyle(index).Detach() : nullptr;
}

void InsertStyledTextRun(StyledTextData* self, StyleRunData* run, int32_t index) {
  if (!self->store) return;
  // Tested before the call because the store takes the run by reference. Without a store, a nil
  // run raises nothing.
  if (!run) return RaiseNilObjectException();
  self->store->InsertStyleRun(*run, index);
  // StyledTextBaseImp keeps the empty RunsChanged of its base class, so with this store the call
  // has no effect.
  self->store->RunsChanged();
}

void AppendStyledTextRun(StyledTextData* self, StyleRunData* run) {
  if (!self->store) return;
  if (!run) return RaiseNilObjectException();
  self->store->AppendStyleRun(*run);
  self->store->RunsChanged();
}

void RemoveStyledTextRun(StyledTextData* self, int32_t index) {
  if (!self->store) return;
  // Removing the only run leaves the list empty, and then every range misses until a run or a text
  // is put in.
  self->store->RemoveStyleRun(index);
  self->store->RunsChanged();
}

int32_t StyledTextParagraphCountGetter(StyledTextData* self) {
  // Zero both without a store and for empty text, so the two functions below need only this one
  // check before they use the store.
  return self->store ? self->store->Paragraphs().Count() : 0;
}

ParagraphData* StyledTextParagraphGetter(StyledTextData* self, int32_t index) {
  if (StyledTextParagraphCountGetter(self) == 0) return nullptr;
  TextRange range = self->store->Paragraphs().At(index);
  auto paragraph = NewRange<ParagraphData>(ParagraphClass(), range);
  if (paragraph) paragraph->alignment = self->store->GetAlignmentRange(range);
  return paragraph.Detach();
}

void StyledTextSetAlignment(StyledTextData* self, int32_t index, int32_t alignment) {
  if (StyledTextParagraphCountGetter(self) == 0) return;
  // The range leaves out the break: in "ab\rcd" paragraph 0 is {0, 2}, so the CR keeps its own
  // alignment and may end up in a separate run. Index -1 gives {0, 0}: if the alignment is new
  // there, an empty run is split off to take it, and the next merge drops that run.
  self->store->SetAlignmentRange(self->store->Paragraphs().At(index), alignment);
}

void StyleRunKXConstructor(StyleRunData* self, stringStorage* text) {
  // Bold, italic, underline, color and size are left as they are.
  self->font = {};
  self->text = text;
}

// Compiled code may call it to empty a live run, so it empties the texts itself.
void StyleRunKXDestructor(StyleRunData* self) {
  self->font = self->text = {};
  DestroyMembersLast(self);
}

stringStorage* StyleRunGetFont(StyleRunData* self) { return self->font.ExtractStringStorage(); }

void StyleRunSetFont(StyleRunData* self, stringStorage* font) { self->font = font; }

stringStorage* StyleRunGetText(StyleRunData* self) { return self->text.ExtractStringStorage(); }

void StyleRunSetText(StyleRunData* self, stringStorage* text) { self->text = text; }

// The end is one past the last character: start 5 and length 3 give 8. The sum is made in 64 bits,
// so it can't overflow before it is narrowed to 32.
int32_t RangeEndPosGetter(TextRangeData* self) { return int64_t{self->start} + self->length; }
