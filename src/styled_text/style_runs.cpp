/*
 * Keeps styled text as a list of runs that follow each other without gaps. Setting an attribute
 * finds the runs that a range touches, splits them at its borders and lowers firstChanged_.
 * Queries of a range, the text or the paragraphs call CatRuns first, which drops empty runs and
 * joins like neighbours around and after that point. Inserting or removing a run also renumbers at
 * once and discards the cached paragraphs. Starts must be right even between merges, because
 * ranges are looked up by binary search.
 */
#include "styled_text/style_runs.h"

#include <algorithm>
#include <tuple>
#include <type_traits>

#include "core/definitions/registry.h"
#include "duzevu/exceptions.h"

#include "text/characters.h"
#include "text/fields.h"
#include "text/slicing.h"

namespace duzevu {
namespace {

template <class Value>
bool Same(const Value& a, const Value& b) {
  // A NaN size differs even from itself, so setting it is never skipped and its run joins no
  // neighbour.
  return a == b;
}

bool Same(const string& a, const string& b) { return a.get() == b.get() || a.Compare(b) == 0; }

bool Same(const TextStyle& a, const TextStyle& b) {
  return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline && a.color == b.color &&
         a.size == b.size && a.alignment == b.alignment && Same(a.font, b.font);
}

int64_t LengthOf(const string& text) { return CountCharacters(text.Bytes(), text.Encoding()); }

string TextOf(std::span<const StyleRunRecord> runs) {
  std::vector<string> texts;
  texts.reserve(runs.size());
  for (const StyleRunRecord& run : runs) texts.push_back(run.text);
  return Join(texts, {});
}

// A run can hold these values itself, so only `mixed` tells a mixed range from a uniform one.
constexpr uint32_t kMixedColor = 0xFFFFFFFF;
constexpr float kMixedSize = -1;

// Raises unless the index is below the limit.
bool CheckIndex(int32_t index, size_t limit) {
  if (index >= 0 && static_cast<size_t>(index) < limit) return true;
  RaiseOutOfBoundsException();
  return false;
}

// Alignment is left out here and in CloneStyleRun, so an inserted run starts with alignment 0.
TextStyle StyleOf(const StyleRunData& run) {
  return {.bold = run.bold != 0,
          .italic = run.italic != 0,
          .underline = run.underline != 0,
          .color = run.textColor,
          .size = run.size,
          .font = run.font};
}

// A new StyleRun with the record's style and text.
Ref<StyleRunData> CloneStyleRun(const StyleRunRecord& record) {
  auto run = NewInstance<StyleRunData>(StyleRunClass());
  if (!run) return nullptr;
  run->bold = record.style.bold;
  run->italic = record.style.italic;
  run->underline = record.style.underline;
  run->textColor = record.style.color;
  run->size = record.style.size;
  run->font = record.style.font;
  run->text = record.text;
  return run;
}

}  // namespace

template <class Value>
void StyledTextBaseImp::SetVoidRange(TextRange range, Value TextStyle::*attribute, const Value& value) {
  auto [first, end] = StyleRunSpanIndexes(range);
  // Backwards, so that a split moves no run that is still to come.
  for (size_t i = end; i-- > first;) {
    if (Same(runs_[i].style.*attribute, value)) continue;
    // The end is cut first, because a cut at the start would move the part that holds the end to i
    // + 1. For a run over 0 to 10 and the range {3, 4}, cuts at 7 and 3 leave 0-3, 3-7 and 7-10,
    // and the middle one gets the value.
    if (int64_t rangeEnd = range.start + range.length; rangeEnd < runs_[i].End()) Split(i, rangeEnd);
    bool startsEarlier = runs_[i].start < range.start;
    if (startsEarlier) Split(i, range.start);
    runs_[i + startsEarlier].style.*attribute = value;
    firstChanged_ = std::min(firstChanged_, i);
  }
}

template <class Value>
std::optional<Value> StyledTextBaseImp::GetRange(TextRange range, Value TextStyle::*attribute) {
  CatRuns();
  auto [first, end] = StyleRunSpanIndexes(range);
  // This is a real answer and not an empty optional, so a range that misses the text sets `mixed`
  // to false.
  if (first == end) return Value();
  const Value& value = runs_[first].style.*attribute;
  for (size_t i = first; i < end; ++i) {
    if (!Same(runs_[i].style.*attribute, value)) return std::nullopt;
  }
  return value;
}

template <class Value>
Value StyledTextBaseImp::GetRange(TextRange range, Value TextStyle::*attribute, const Value& whenMixed, bool* mixed) {
  std::optional<Value> value = GetRange(range, attribute);
  if (mixed) *mixed = !value;
  return value ? *value : whenMixed;
}

bool StyledTextBaseImp::GetBoolRange(TextRange range, bool TextStyle::*attribute, bool* mixed) {
  return GetRange(range, attribute, true, mixed);
}

uint32_t StyledTextBaseImp::GetUInt32Range(TextRange range, uint32_t TextStyle::*attribute, bool* mixed) {
  return GetRange(range, attribute, kMixedColor, mixed);
}

float StyledTextBaseImp::GetFloatRange(TextRange range, float TextStyle::*attribute, bool* mixed) {
  return GetRange(range, attribute, kMixedSize, mixed);
}

string StyledTextBaseImp::GetStringRange(TextRange range, string TextStyle::*attribute, bool* mixed) {
  return GetRange(range, attribute, string(), mixed);
}

// The braces widen start and length to 64 bits, so their sum can't overflow. The setter copies the
// value, so it can't dangle when a split moves the runs.
#define STYLE_ATTRIBUTE(Name, field, Type, Query)                                                             \
  void StyledTextBaseImp::Set##Name##Range(int32_t start, int32_t length, Type value) {                       \
    SetVoidRange({start, length}, &TextStyle::field, std::remove_cvref_t<Type>(value));                       \
  }                                                                                                           \
  std::remove_cvref_t<Type> StyledTextBaseImp::Get##Name##Range(int32_t start, int32_t length, bool* mixed) { \
    return Query({start, length}, &TextStyle::field, mixed);                                                  \
  }

STYLE_ATTRIBUTE(Bold, bold, bool, GetBoolRange)
STYLE_ATTRIBUTE(Italic, italic, bool, GetBoolRange)
STYLE_ATTRIBUTE(Underline, underline, bool, GetBoolRange)
STYLE_ATTRIBUTE(Font, font, const string&, GetStringRange)
STYLE_ATTRIBUTE(Size, size, float, GetFloatRange)
STYLE_ATTRIBUTE(Color, color, uint32_t, GetUInt32Range)

int32_t StyledTextBaseImp::StyleRunCount() { return MergedRuns().size(); }

Ref<StyleRunData> StyledTextBaseImp::GetStyleRun(int32_t index) {
  // This index counts merged runs, while inserting, removing and MakeTextRangeForStyle count them
  // unmerged. Setting {1, 2} of "abcd" bold and then plain again leaves three runs, until a read
  // such as StyleRunCount makes them one.
  std::span<const StyleRunRecord> runs = MergedRuns();
  return CheckIndex(index, runs.size()) ? CloneStyleRun(runs[index]) : nullptr;
}

void StyledTextBaseImp::InsertStyleRun(const StyleRunData& run, int32_t index) {
  if (CheckIndex(index, runs_.size() + 1)) InsertRecord(StyleOf(run), run.text, index);
}

void StyledTextBaseImp::AppendStyleRun(const StyleRunData& run) { InsertRecord(StyleOf(run), run.text, runs_.size()); }

void StyledTextBaseImp::RemoveStyleRun(int32_t index) {
  if (CheckIndex(index, runs_.size())) RemoveRecord(index);
}

Ref<TextRangeData> StyledTextBaseImp::MakeTextRangeForStyle(int32_t index) {
  if (!CheckIndex(index, runs_.size())) return nullptr;
  auto range = NewInstance<TextRangeData>(TextRangeClass());
  if (range) std::tie(range->start, range->length) = std::pair(runs_[index].start, runs_[index].length);
  return range;
}

int32_t StyledTextBaseImp::GetAlignmentRange(int32_t start, int32_t length) {
  return GetAlignmentRange(TextRange{start, length});
}

void StyledTextBaseImp::SetAlignmentRange(int32_t start, int32_t length, int32_t alignment) {
  SetAlignmentRange(TextRange{start, length}, alignment);
}

int32_t StyledTextBaseImp::GetAlignmentRange(TextRange range) {
  CatRuns();
  auto [first, end] = StyleRunSpanIndexes(range);
  return first == end ? 0 : runs_[first].style.alignment;
}

void StyledTextBaseImp::SetAlignmentRange(TextRange range, int32_t alignment) {
  CatRuns();
  SetVoidRange(range, &TextStyle::alignment, alignment);
}

string StyledTextBaseImp::GetText() { return TextOf(MergedRuns()); }

void StyledTextBaseImp::SetText(const string& text) {
  runs_.clear();
  // Empty text still gives one run, so a style set on it has somewhere to stay.
  InsertRecord({}, text, 0);
}

const ParagraphIndex& StyledTextBaseImp::Paragraphs() {
  // The merge comes first, as joining texts can change their lengths and so discard the index.
  CatRuns();
  if (!paragraphs_) {
    paragraphs_.emplace();
    for (const StyleRunRecord& run : runs_) paragraphs_->Append(run.text, run.length);
  }
  return *paragraphs_;
}

std::span<const StyleRunRecord> StyledTextBaseImp::MergedRuns() {
  CatRuns();
  return runs_;
}

void StyledTextBaseImp::InsertRecord(const TextStyle& style, const string& text, size_t index) {
  runs_.insert(runs_.begin() + index, {.style = style, .text = text, .length = LengthOf(text)});
  NoteNewText(index);
}

void StyledTextBaseImp::RemoveRecord(size_t index) {
  runs_.erase(runs_.begin() + index);
  NoteNewText(index);
}

StyledTextBaseImp::Span StyledTextBaseImp::StyleRunSpanIndexes(TextRange range) const {
  if (runs_.empty() || range.start < 0 || range.length < 0 || range.start > runs_.back().End()) return {};
  // `last` is the first run that reaches the range's end, or the final run if none does. `first`
  // is the latest run up to there that starts at or before the range. With runs 0-5 and 5-10, {5,
  // 0} gives run 0, {5, 3} run 1 and {3, 4} both. Run 0 starts at 0, so the step back from
  // upper_bound can't leave the list.
  auto last =
      std::ranges::lower_bound(runs_.begin(), runs_.end() - 1, range.start + range.length, {}, &StyleRunRecord::End);
  auto first = std::ranges::upper_bound(runs_.begin(), last + 1, range.start, {}, &StyleRunRecord::start) - 1;
  return {static_cast<size_t>(first - runs_.begin()), static_cast<size_t>(last - runs_.begin()) + 1};
}

void StyledTextBaseImp::Split(size_t index, int64_t position) {
  StyleRunRecord& run = runs_[index];
  // A run at 5 of length 10, cut at 8, keeps 3 characters; the rest begins with its 4th, at 8, and
  // has length 7. The rest must be built before the run shrinks, as End() depends on the length.
  int64_t kept = position - run.start;
  // By characters, as the lengths count them: text that keeps shift state has no byte offset for them.
  StyleRunRecord rest = {run.style, Mid(run.text, kept + 1), position, run.End() - position};
  run.text = Left(run.text, kept);
  run.length -= rest.length;
  // Inserting can move the runs in memory, so `run` must not be used after this.
  runs_.insert(runs_.begin() + index + 1, std::move(rest));
}

void StyledTextBaseImp::CatRuns() {
  if (firstChanged_ == kUnchanged) return;
  // The run before the change may be an empty one that is no longer last, which brings the one before it into play.
  size_t from = std::max<size_t>(std::exchange(firstChanged_, kUnchanged), 2) - 2;
  if (from >= runs_.size()) return;
  auto isEmpty = [](const StyleRunRecord& run) { return run.text.IsEmpty(); };
  // The last run stays even if it is empty, since it may carry a style set at the end of the text.
  runs_.erase(std::remove_if(runs_.begin() + from, runs_.end() - 1, isEmpty), runs_.end() - 1);

  auto kept = runs_.begin() + from;
  // `kept` never passes `group`, so a joined run overwrites only runs that were already taken in.
  // Styles A, A, B, A become A, B, A.
  for (auto group = kept; group != runs_.end(); ++kept) {
    auto differs = [&](const StyleRunRecord& run) { return !Same(run.style, group->style); };
    auto next = std::find_if(group + 1, runs_.end(), differs);
    *kept = Joined({std::exchange(group, next), next});
  }
  runs_.erase(kept, runs_.end());
  Renumber(from);
}

StyleRunRecord StyledTextBaseImp::Joined(std::span<StyleRunRecord> runs) {
  if (runs.size() == 1) return std::move(runs.front());
  string text = TextOf(runs);
  // The runs still have their starts from before the merge, since Renumber waits for the end of
  // the loop, so the difference below is the old count.
  int64_t length = LengthOf(text);
  // Texts of different encodings may count differently once they share one.
  if (length != runs.back().End() - runs.front().start) paragraphs_.reset();
  return {.style = std::move(runs.front().style), .text = std::move(text), .length = length};
}

// Relies on the runs before `from` being right. Lengths 3, 0 and 4 give starts 0, 3 and 3.
void StyledTextBaseImp::Renumber(size_t from) {
  for (size_t i = from; i < runs_.size(); ++i) runs_[i].start = i > 0 ? runs_[i - 1].End() : 0;
}

void StyledTextBaseImp::NoteNewText(size_t index) {
  // Not left to CatRuns, because SetVoidRange and MakeTextRangeForStyle use the starts without
  // merging.
  Renumber(index);
  firstChanged_ = std::min(firstChanged_, index);
  paragraphs_.reset();
}

}  // namespace duzevu
