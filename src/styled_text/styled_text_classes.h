// The records and classes of StyledText, StyleRun, TextRange and Paragraph. The records are the program's view of a
// styled text's pieces; the text itself and its runs live in the StyledText object.

#pragma once

#include "core/definitions/definition.h"
#include "duzevu/styled_text.h"

namespace duzevu {

struct StyleRunData : RuntimeObject {
  uint8_t bold;
  uint8_t italic;
  uint8_t underline;
  uint32_t textColor;
  string font;
  string text;
  float size;
};

struct TextRangeData : RuntimeObject {
  int32_t start;
  int32_t length;
};

struct ParagraphData : TextRangeData {
  int32_t alignment;
};

ObjectDefinition* StyledTextClass();
ObjectDefinition* StyleRunClass();
ObjectDefinition* TextRangeClass();
ObjectDefinition* ParagraphClass();

// Registers the four.
void InitStyledTextClass();

}  // namespace duzevu
