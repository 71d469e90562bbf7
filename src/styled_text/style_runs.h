// The store behind a StyledText. A change only splits runs; the next read merges what has become alike.

#pragma once

#include <optional>
#include <span>
#include <vector>

#include "styled_text/paragraphs.h"

namespace duzevu {

struct TextStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  uint32_t color = 0;
  float size = 0;
  int32_t alignment = 0;
  string font;
};

struct StyleRunRecord {
  int64_t End() const { return start + length; }

  TextStyle style;
  string text;
  int64_t start = 0;  // in characters, like the length
  int64_t length = 0;
};

class StyledTextBaseImp {
 public:
  // One attribute of a range: &TextStyle::bold and its like. Font names compare without case, and NaN equals nothing.
  // An empty range at the end of the text leaves an empty run there that has the value.
  template <class Value>
  void SetRange(TextRange range, Value TextStyle::*attribute, const Value& value);
  // None when the runs disagree. A range that misses the text has the value zero.
  template <class Value>
  std::optional<Value> GetRange(TextRange range, Value TextStyle::*attribute);

  // That of the first run of the range.
  int32_t GetAlignmentRange(TextRange range);
  void SetAlignmentRange(TextRange range, int32_t alignment);

  string GetText();
  void SetText(const string& text);
  const ParagraphIndex& Paragraphs();

  // Both hold until the next call. Among the merged runs no two neighbours are alike and only the last can be empty.
  std::span<const StyleRunRecord> MergedRuns();
  std::span<const StyleRunRecord> Runs() const { return runs_; }
  // The index is one of Runs, or for inserting their count.
  void InsertStyleRun(const TextStyle& style, const string& text, size_t index);
  void RemoveStyleRun(size_t index);

 private:
  static constexpr size_t kUnchanged = SIZE_MAX;

  // The runs that a range touches, from `first` to before `end`. An empty range on a border touches the earlier run.
  struct Span {
    size_t first = 0, end = 0;
  };
  Span StyleRunSpanIndexes(TextRange range) const;
  // Parts the run in two at a position of the whole text. Either may be empty.
  void Split(size_t index, int64_t position);
  void CatRuns();
  StyleRunRecord Joined(std::span<StyleRunRecord> runs);
  void Renumber(size_t from);
  void NoteNewText(size_t index);

  std::vector<StyleRunRecord> runs_{1};
  size_t firstChanged_ = kUnchanged;  // since the last merge
  std::optional<ParagraphIndex> paragraphs_;
};

}  // namespace duzevu
