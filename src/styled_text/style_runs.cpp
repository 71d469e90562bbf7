#include "styled_text/style_runs.h"

#include <algorithm>

#include "text/characters.h"
#include "text/fields.h"

namespace duzevu {
namespace {

template <class Value>
bool Same(const Value& a, const Value& b) {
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

}  // namespace

template <class Value>
void StyledTextBaseImp::SetRange(TextRange range, Value TextStyle::*attribute, const Value& value) {
  auto [first, end] = StyleRunSpanIndexes(range);
  // Backwards, so that a split moves no run that is still to come.
  for (size_t i = end; i-- > first;) {
    if (Same(runs_[i].style.*attribute, value)) continue;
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
  if (first == end) return Value();
  const Value& value = runs_[first].style.*attribute;
  for (size_t i = first; i < end; ++i) {
    if (!Same(runs_[i].style.*attribute, value)) return std::nullopt;
  }
  return value;
}

#define STYLE_ATTRIBUTE_TYPE(Value)                                                       \
  template void StyledTextBaseImp::SetRange(TextRange, Value TextStyle::*, const Value&); \
  template std::optional<Value> StyledTextBaseImp::GetRange(TextRange, Value TextStyle::*)

STYLE_ATTRIBUTE_TYPE(bool);
STYLE_ATTRIBUTE_TYPE(uint32_t);
STYLE_ATTRIBUTE_TYPE(float);
STYLE_ATTRIBUTE_TYPE(string);

int32_t StyledTextBaseImp::GetAlignmentRange(TextRange range) {
  CatRuns();
  auto [first, end] = StyleRunSpanIndexes(range);
  return first == end ? 0 : runs_[first].style.alignment;
}

void StyledTextBaseImp::SetAlignmentRange(TextRange range, int32_t alignment) {
  CatRuns();
  SetRange(range, &TextStyle::alignment, alignment);
}

string StyledTextBaseImp::GetText() { return TextOf(MergedRuns()); }

void StyledTextBaseImp::SetText(const string& text) {
  runs_.clear();
  InsertStyleRun({}, text, 0);
}

const ParagraphIndex& StyledTextBaseImp::Paragraphs() {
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

void StyledTextBaseImp::InsertStyleRun(const TextStyle& style, const string& text, size_t index) {
  runs_.insert(runs_.begin() + index, {.style = style, .text = text, .length = LengthOf(text)});
  NoteNewText(index);
}

void StyledTextBaseImp::RemoveStyleRun(size_t index) {
  runs_.erase(runs_.begin() + index);
  NoteNewText(index);
}

StyledTextBaseImp::Span StyledTextBaseImp::StyleRunSpanIndexes(TextRange range) const {
  if (runs_.empty() || range.start < 0 || range.length < 0 || range.start > runs_.back().End()) return {};
  auto last =
      std::ranges::lower_bound(runs_.begin(), runs_.end() - 1, range.start + range.length, {}, &StyleRunRecord::End);
  auto first = std::ranges::upper_bound(runs_.begin(), last + 1, range.start, {}, &StyleRunRecord::start) - 1;
  return {static_cast<size_t>(first - runs_.begin()), static_cast<size_t>(last - runs_.begin()) + 1};
}

void StyledTextBaseImp::Split(size_t index, int64_t position) {
  StyleRunRecord& run = runs_[index];
  size_t offset = SkipCharacters(run.text, 0, position - run.start);
  StyleRunRecord rest = {run.style, mid(run.text, offset), position, run.End() - position};
  run.text = left(run.text, offset);
  run.length -= rest.length;
  runs_.insert(runs_.begin() + index + 1, std::move(rest));
}

void StyledTextBaseImp::CatRuns() {
  if (firstChanged_ == kUnchanged) return;
  // The run before the change may be an empty one that is no longer last, which brings the one before it into play.
  size_t from = std::max<size_t>(std::exchange(firstChanged_, kUnchanged), 2) - 2;
  if (from >= runs_.size()) return;
  auto isEmpty = [](const StyleRunRecord& run) { return run.text.IsEmpty(); };
  runs_.erase(std::remove_if(runs_.begin() + from, runs_.end() - 1, isEmpty), runs_.end() - 1);

  auto kept = runs_.begin() + from;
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
  int64_t length = LengthOf(text);
  // Texts of different encodings may count differently once they share one.
  if (length != runs.back().End() - runs.front().start) paragraphs_.reset();
  return {.style = std::move(runs.front().style), .text = std::move(text), .length = length};
}

void StyledTextBaseImp::Renumber(size_t from) {
  for (size_t i = from; i < runs_.size(); ++i) runs_[i].start = i > 0 ? runs_[i - 1].End() : 0;
}

void StyledTextBaseImp::NoteNewText(size_t index) {
  Renumber(index);
  firstChanged_ = std::min(firstChanged_, index);
  paragraphs_.reset();
}

}  // namespace duzevu
