// The store behind a StyledText. A change only splits runs; the next read merges what has become alike.

#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/objects/ref.h"
#include "styled_text/paragraphs.h"
#include "styled_text/styled_text_classes.h"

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

// What a StyledText hands its work to. Positions and lengths count characters. A range that misses the text changes
// nothing and reads as false, 0 or "". `mixed`, when given, tells whether the runs of the range disagree; the answer
// is then true, 0xFFFFFFFF, -1 or "". Runs go in and out as copies, and a bad index raises OutOfBoundsException.
class StyledTextDelegate {
 public:
  virtual ~StyledTextDelegate() = default;

  virtual void SetBoldRange(int32_t start, int32_t length, bool value) = 0;
  virtual void SetItalicRange(int32_t start, int32_t length, bool value) = 0;
  virtual void SetUnderlineRange(int32_t start, int32_t length, bool value) = 0;
  virtual void SetFontRange(int32_t start, int32_t length, const string& font) = 0;
  virtual void SetSizeRange(int32_t start, int32_t length, float size) = 0;
  virtual void SetColorRange(int32_t start, int32_t length, uint32_t colour) = 0;
  virtual bool GetBoldRange(int32_t start, int32_t length, bool* mixed = nullptr) = 0;
  virtual bool GetItalicRange(int32_t start, int32_t length, bool* mixed = nullptr) = 0;
  virtual bool GetUnderlineRange(int32_t start, int32_t length, bool* mixed = nullptr) = 0;
  virtual string GetFontRange(int32_t start, int32_t length, bool* mixed = nullptr) = 0;
  virtual float GetSizeRange(int32_t start, int32_t length, bool* mixed = nullptr) = 0;
  virtual uint32_t GetColorRange(int32_t start, int32_t length, bool* mixed = nullptr) = 0;

  // These two merge the neighbours that are alike first.
  virtual int32_t StyleRunCount() = 0;
  virtual Ref<StyleRunData> GetStyleRun(int32_t index) = 0;
  // These take the runs as the last change left them. Inserting at the count appends.
  virtual void InsertStyleRun(const StyleRunData& run, int32_t index) = 0;
  virtual void AppendStyleRun(const StyleRunData& run) = 0;
  virtual void RemoveStyleRun(int32_t index) = 0;
  virtual Ref<TextRangeData> MakeTextRangeForStyle(int32_t index) = 0;

  // Alignment belongs to paragraphs: reading gives the first run's, and setting splits runs at the range's borders.
  virtual int32_t GetAlignmentRange(int32_t start, int32_t length) = 0;
  virtual void SetAlignmentRange(int32_t start, int32_t length, int32_t alignment) = 0;
  virtual string GetText() = 0;
  // Told after every insert, append and remove of a run.
  virtual void RunsChanged() {}
};

class StyledTextBaseImp final : public StyledTextDelegate {
 public:
  void SetBoldRange(int32_t start, int32_t length, bool value) override;
  void SetItalicRange(int32_t start, int32_t length, bool value) override;
  void SetUnderlineRange(int32_t start, int32_t length, bool value) override;
  void SetFontRange(int32_t start, int32_t length, const string& font) override;
  void SetSizeRange(int32_t start, int32_t length, float size) override;
  void SetColorRange(int32_t start, int32_t length, uint32_t colour) override;
  bool GetBoldRange(int32_t start, int32_t length, bool* mixed = nullptr) override;
  bool GetItalicRange(int32_t start, int32_t length, bool* mixed = nullptr) override;
  bool GetUnderlineRange(int32_t start, int32_t length, bool* mixed = nullptr) override;
  string GetFontRange(int32_t start, int32_t length, bool* mixed = nullptr) override;
  float GetSizeRange(int32_t start, int32_t length, bool* mixed = nullptr) override;
  uint32_t GetColorRange(int32_t start, int32_t length, bool* mixed = nullptr) override;

  int32_t StyleRunCount() override;
  Ref<StyleRunData> GetStyleRun(int32_t index) override;
  void InsertStyleRun(const StyleRunData& run, int32_t index) override;
  void AppendStyleRun(const StyleRunData& run) override;
  void RemoveStyleRun(int32_t index) override;
  Ref<TextRangeData> MakeTextRangeForStyle(int32_t index) override;

  int32_t GetAlignmentRange(int32_t start, int32_t length) override;
  void SetAlignmentRange(int32_t start, int32_t length, int32_t alignment) override;
  string GetText() override;

  // One run with no style.
  void SetText(const string& text);
  const ParagraphIndex& Paragraphs();
  int32_t GetAlignmentRange(TextRange range);
  void SetAlignmentRange(TextRange range, int32_t alignment);

  // One attribute of a range: &TextStyle::bold and its like. Font names compare without case, and NaN equals nothing.
  // An empty range at the end of the text leaves an empty run there that has the value.
  template <class Value>
  void SetVoidRange(TextRange range, Value TextStyle::*attribute, const Value& value);
  // The queries of one type of attribute, which answer `mixed` when the runs disagree.
  bool GetBoolRange(TextRange range, bool TextStyle::*attribute, bool* mixed);
  uint32_t GetUInt32Range(TextRange range, uint32_t TextStyle::*attribute, bool* mixed);
  float GetFloatRange(TextRange range, float TextStyle::*attribute, bool* mixed);
  string GetStringRange(TextRange range, string TextStyle::*attribute, bool* mixed);

  // Holds until the next call. Among the merged runs no two neighbours are alike and only the last can be empty.
  std::span<const StyleRunRecord> MergedRuns();
  std::span<const StyleRunRecord> Runs() const { return runs_; }

 private:
  static constexpr size_t kUnchanged = SIZE_MAX;

  // The runs that a range touches, from `first` to before `end`. An empty range on a border touches the earlier run.
  struct Span {
    size_t first = 0, end = 0;
  };
  Span StyleRunSpanIndexes(TextRange range) const;
  // None when the runs disagree. A range that misses the text has the value zero.
  template <class Value>
  std::optional<Value> GetRange(TextRange range, Value TextStyle::*attribute);
  template <class Value>
  Value GetRange(TextRange range, Value TextStyle::*attribute, const Value& whenMixed, bool* mixed);
  // The index is one of the runs, or for inserting their count.
  void InsertRecord(const TextStyle& style, const string& text, size_t index);
  void RemoveRecord(size_t index);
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
