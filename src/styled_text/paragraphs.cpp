/*
 * Scans text for CR and LF and records each unbroken stretch of them as one break, from which
 * paragraph ranges are worked out on request. Pieces must come in text order, since positions run
 * on from the length so far. `characters` must be the piece's own count, or the positions of later
 * pieces shift.
 */
#include "styled_text/paragraphs.h"

#include "text/characters.h"

namespace duzevu {

void ParagraphIndex::Append(const string& text, int64_t characters) {
  if (!EndsLinesAsASCII(text.Encoding())) return Append(CodePointsOf(text), characters);
  int64_t position = std::exchange(length_, length_ + characters);
  auto note = [&](uint32_t code) {
    if (code == '\r' || code == '\n') AddLineEnding(position, code == '\r');
  };
  if (IsUTF8(text.Encoding())) {
    // Counted as CountCharacters does, which differs from decoding in malformed text.
    for (char byte : text.Bytes()) {
      note(byte);
      position += !IsUTF8Continuation(byte);
    }
    return;
  }
  WithReader(text.Encoding(), [&](auto reader) {
    for (std::string_view rest = text.Bytes(); !rest.empty(); ++position) note(TakeCharacter(reader, rest).code);
  });
}

// "A\r\n\r\nB" gives one break with start 1, end 5, firstEndingEnd 3 and lastEndingStart 3.
void ParagraphIndex::AddLineEnding(int64_t position, bool isReturn) {
  if (breaks_.empty() || breaks_.back().end != position) {
    return breaks_.push_back({position, position + 1, position + 1, position, isReturn});
  }
  Break& last = breaks_.back();
  bool completesPair = last.endsInReturn && !isReturn;
  last.end = position + 1;
  last.endsInReturn = isReturn;
  // The LF of a CR LF pair leaves this at the CR, so the pair counts as one ending.
  if (!completesPair) last.lastEndingStart = position;
  if (last.lastEndingStart == last.start) last.firstEndingEnd = last.end;
}

int32_t ParagraphIndex::Count() const { return length_ == 0 ? 0 : breaks_.size() + !EndsInBreak(); }

TextRange ParagraphIndex::At(int32_t index) const {
  if (index == -1) return {};
  auto between = [](int64_t start, int64_t end, int64_t endIfEmpty) {
    return TextRange{start, (end > start ? end : endIfEmpty) - start};
  };
  if (index >= 0 && index < std::ssize(breaks_)) {
    // "\r\nA" has nothing before its break, so paragraph 0 is the first ending, {0, 2}.
    return between(StartOf(index), breaks_[index].start, breaks_[index].firstEndingEnd);
  }
  if (EndsInBreak()) return between(StartOf(breaks_.size() - 1), breaks_.back().lastEndingStart, length_);
  return between(StartOf(breaks_.size()), length_, length_);
}

}  // namespace duzevu
