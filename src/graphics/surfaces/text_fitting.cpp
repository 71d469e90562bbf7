// Fitting text into a width, on any surface.

#include <vector>

#include "graphics/surfaces/graphics.h"
#include "panes/pane.h"
#include "text/characters.h"

namespace duzevu {
namespace {

// A place where text may be cut.
struct Boundary {
  int32_t offset;
  bool beforeBlank;
};

// The start of each character, and the end of the text.
std::vector<Boundary> BoundariesOf(const string& text) {
  std::vector<Boundary> boundaries;
  bool isUTF16 = CodeUnitSize(text.Encoding()) == 2;
  WithReader(text.Encoding(), [&](const auto& reader) {
    for (std::string_view rest = text.Bytes(); !rest.empty();) {
      int32_t offset = text.Length() - rest.size();
      uint32_t code = TakeCharacter(reader, rest).code;
      // The second half of a surrogate pair is no place to cut: in UTF-16, an "a" and then a
      // character of two units give the offsets 0, 2 and 6.
      bool endsPair = isUTF16 && offset > 0 && code >= 0xDC00 && code <= 0xDFFF;
      if (!endsPair) boundaries.push_back({offset, code == ' ' || code == '\t'});
    }
  });
  boundaries.push_back({text.Length(), false});
  return boundaries;
}

}  // namespace

int32_t Graphics::FindSoftLineBreak(const string& text, int32_t width, bool wordBreak) {
  if (text.IsEmpty() || StringWidth(text) < width) return text.Length();
  std::vector<Boundary> boundaries = BoundariesOf(text);
  auto fits = [&](Boundary end) { return StringWidth(left(text, end.offset)) < width; };
  // The binary search relies on a longer beginning never being narrower. Stepping back one from
  // the first place that is too wide gives the last that fits, or 0 when not even the first
  // character does.
  auto cut = std::partition_point(boundaries.begin() + 1, boundaries.end() - 1, fits) - 1;
  if (!wordBreak) return cut->offset;

  auto blank = cut;
  while (blank != boundaries.begin() && !blank->beforeBlank) --blank;
  // In "ab cd" with room for four characters, the cut goes back from 4 to 2, then past the blank
  // to 3, so that the next line starts with a word. Without such a blank the word itself is cut.
  if (blank != boundaries.begin()) cut = blank;
  while (cut->beforeBlank) ++cut;
  return cut->offset;
}

void Graphics::DrawConstrainedString(string text, PixelPoint baseline, int32_t width, const string& ellipsis) {
  if (!pane_) return;
  GraphicsStateSaver saver(*this);
  auto isTooWide = [&] { return Coordinate(StringWidth(text)) > width; };
  if (isTooWide()) {
    TextFace(state_.textFace | kFaceCondense);
    if (isTooWide()) {
      int32_t ellipsisWidth = Coordinate(StringWidth(ellipsis));
      if (ellipsisWidth >= width) return;
      text = text.GetUTF8String();
      text = left(text, FindSoftLineBreak(text, width - ellipsisWidth, false)) + ellipsis;
    }
  }
  if (!text.IsEmpty()) DrawString(text, baseline);
}

void Graphics::WriteLine(const string& text, int32_t x, int32_t extra) {
  int64_t height = FontHeight(), top = int64_t{margin_} - state_.origin.y;
  // With a pane 100 high, a margin of 10, an origin of 0, lines of 12 and no extra, a pen at 60
  // stays on the page (82), while one at 72 turns it (94 is over 90).
  if (pane_ && top + pen_.y + height + extra > pane_->Height() - margin_) {
    pane_->NextPage();
    pen_.y = 0;
  }
  DrawString(text, PointAt(int64_t{margin_} + x, top + pen_.y + FontAscent()));
  pen_ = Moved(pen_, 0, height);
}

}  // namespace duzevu
