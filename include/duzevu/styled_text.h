// StyledText, a text made of runs that each have one style, and the StyleRun, Range and Paragraph objects that it hands
// out. Those are copies: changing one changes no styled text. Positions count characters, from 0.

#ifndef DUZEVU_STYLED_TEXT_H
#define DUZEVU_STYLED_TEXT_H

#include "duzevu/objects.h"

DUZEVU_OPAQUE(StyledTextData);
DUZEVU_OPAQUE(StyleRunData);
DUZEVU_OPAQUE(TextRangeData);
DUZEVU_OPAQUE(ParagraphData);

// ---- StyledText ----

// A new one has one empty run.
DUZEVU_API void StyledTextClassInitializer(StyledTextData* self);
// Frees the runs.
DUZEVU_API void StyledTextClassFinalizer(StyledTextData* self);

// Assigning leaves one run without any style.
DUZEVU_API stringStorage* StyledTextGetter(StyledTextData* self);
DUZEVU_API void StyledTextSetter(StyledTextData* self, stringStorage* text);

// A range that misses the text changes nothing and reads as False, "" or 0. A mixed one reads as True, as "" for the
// font, as -1 for the size and as 0xFFFFFFFF for the colour. Only the byte 1 sets a Boolean.
DUZEVU_API uint8_t StyledTextGetBold(StyledTextData* self, int32_t start, int32_t length);
DUZEVU_API void StyledTextSetBold(StyledTextData* self, int32_t start, int32_t length, uint8_t value);
DUZEVU_API uint8_t StyledTextGetItalic(StyledTextData* self, int32_t start, int32_t length);
DUZEVU_API void StyledTextSetItalic(StyledTextData* self, int32_t start, int32_t length, uint8_t value);
DUZEVU_API uint8_t StyledTextGetUnderline(StyledTextData* self, int32_t start, int32_t length);
DUZEVU_API void StyledTextSetUnderline(StyledTextData* self, int32_t start, int32_t length, uint8_t value);
DUZEVU_API stringStorage* StyledTextGetFont(StyledTextData* self, int32_t start, int32_t length);
DUZEVU_API void StyledTextSetFont(StyledTextData* self, int32_t start, int32_t length, stringStorage* font);
DUZEVU_API float StyledTextGetSize(StyledTextData* self, int32_t start, int32_t length);
DUZEVU_API void StyledTextSetSize(StyledTextData* self, int32_t start, int32_t length, float size);
DUZEVU_API uint32_t StyledTextGetColor(StyledTextData* self, int32_t start, int32_t length);
DUZEVU_API void StyledTextSetColor(StyledTextData* self, int32_t start, int32_t length, uint32_t color);

// These two first merge the neighbours that are alike. A bad index raises OutOfBoundsException, here and below.
DUZEVU_API int32_t StyledTextRunCountGetter(StyledTextData* self);
DUZEVU_API StyleRunData* StyledTextRunGetter(StyledTextData* self, int32_t index);
// These take the runs as the last change left them. Inserting at the count appends; Nil raises NilObjectException.
DUZEVU_API TextRangeData* TextRangeGetter(StyledTextData* self, int32_t index);
DUZEVU_API void InsertStyledTextRun(StyledTextData* self, StyleRunData* run, int32_t index);
DUZEVU_API void AppendStyledTextRun(StyledTextData* self, StyleRunData* run);
DUZEVU_API void RemoveStyledTextRun(StyledTextData* self, int32_t index);

// Any number of line endings in a row is one break. An empty text has no paragraph and gives Nil; in any other, an
// index past the end gives the last paragraph and -1 an empty one.
DUZEVU_API int32_t StyledTextParagraphCountGetter(StyledTextData* self);
DUZEVU_API ParagraphData* StyledTextParagraphGetter(StyledTextData* self, int32_t index);
// Aligns the paragraph at the index, as the getter picks it.
enum { kAlignDefault, kAlignLeft, kAlignCenter, kAlignRight };
DUZEVU_API void StyledTextSetAlignment(StyledTextData* self, int32_t index, int32_t alignment);

// ---- StyleRun ----

// A run of the text, with no font.
DUZEVU_API void StyleRunKXConstructor(StyleRunData* self, stringStorage* text);
// Empties the font and the text. It is the class's finalizer, and compiled code may call it as well.
DUZEVU_API void StyleRunKXDestructor(StyleRunData* self);
// For compiled code; the class has no rows for them.
DUZEVU_API stringStorage* StyleRunGetFont(StyleRunData* self);
DUZEVU_API void StyleRunSetFont(StyleRunData* self, stringStorage* font);
DUZEVU_API stringStorage* StyleRunGetText(StyleRunData* self);
DUZEVU_API void StyleRunSetText(StyleRunData* self, stringStorage* text);

// ---- Range ----

// StartPos + Length.
DUZEVU_API int32_t RangeEndPosGetter(TextRangeData* self);

#endif
