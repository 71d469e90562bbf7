// Where a styled text's paragraphs start and end, found from the text alone, whatever its style runs.

#pragma once

#include <vector>

#include "text/string.h"

namespace duzevu {

// In characters, from 0.
struct TextRange {
  int64_t start = 0;
  int64_t length = 0;
};

// Where the paragraphs of a text lie. CR, LF and CR LF end a line, and line endings in a row are one break.
class ParagraphIndex {
 public:
  // Takes in the next piece of the text. A break may span pieces, and each has its own encoding.
  void Append(const string& text, int64_t characters);

  int32_t Count() const;
  // Without its break, except that a paragraph made of nothing else holds the first line ending. -1 gives an empty
  // range. Any other bad index gives the last paragraph, with all but the last of the line endings that follow it.
  TextRange At(int32_t index) const;

 private:
  struct Break {
    int64_t start, end;
    int64_t firstEndingEnd, lastEndingStart;
    bool endsInReturn;
  };

  void AddLineEnding(int64_t position, bool isReturn);
  bool EndsInBreak() const { return !breaks_.empty() && breaks_.back().end == length_; }
  int64_t StartOf(size_t index) const { return index > 0 ? breaks_[index - 1].end : 0; }

  std::vector<Break> breaks_;
  int64_t length_ = 0;
};

}  // namespace duzevu
