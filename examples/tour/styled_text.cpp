/*
 * Styles two paragraphs of one text and shows the paragraphs and runs that result.
 */
#include "core/definitions/registry.h"
#include "styled_text/styled_text_classes.h"
#include "tour.h"

using namespace duzevu;

void VisitStyledText() {
  auto text = NewInstance<StyledTextData>(StyledTextClass());
  StyledTextSetter(text.get(), string("Menu\r\nCrème brûlée for two", kEncodingUTF8).get());
  StyledTextSetAlignment(text.get(), 0, kAlignCenter);
  // "Menu" and its line end take 6 characters, so 6 is where the second paragraph starts; the next
  // 12 are "Crème brûlée".
  StyledTextSetBold(text.get(), 6, 12, true);
  Show("paragraphs", StyledTextParagraphCountGetter(text.get()));
  Show("style runs", StyledTextRunCountGetter(text.get()));
  Show("the bold one", Adopt(StyledTextRunGetter(text.get(), 2))->text);
}
