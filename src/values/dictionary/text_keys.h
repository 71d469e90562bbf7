// How a Dictionary finds a String key among String keys, which runs no program code. It is inline, so that the class's
// calls for such a key take no frame but their own.

#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

#include "base/byte_order.h"
#include "core/objects/objects.h"
#include "values/dictionary/dictionary.h"
#include "values/variants/boxes.h"
#include "values/variants/hashing.h"
#include "values/variants/variant.h"

namespace duzevu {

static_assert(sizeof(Dictionary::ShortText) == 16 && offsetof(Dictionary::ShortText, length) == 11 &&
                  offsetof(Dictionary::ShortText, encoding) == 12,
              "put together and compared as two words");

namespace text_keys {

static_assert(std::endian::native == std::endian::little, "a ShortText's words hold its bytes first");

// A ShortText as its two words, which a key keeps in registers: its bytes, then the rest with its length and encoding.
using ShortWords = std::array<uint64_t, 2>;

[[gnu::always_inline]] inline ShortWords WordsOf(const Dictionary::ShortText& shortText) {
  ShortWords words;
  std::memcpy(words.data(), &shortText, sizeof words);
  return words;
}

// A text of 1 to 11 bytes as the two words of a ShortText, put together in registers, so that the comparisons which
// read them as words need not wait for bytes stored one by one. No byte beyond the text is read.
[[gnu::always_inline]] inline ShortWords ShortWordsOf(const stringStorage* text) {
  const char* bytes = reinterpret_cast<const char*>(text->buffer + 1);
  size_t length = text->length;
  auto at = [&]<class Word>(size_t offset, Word) -> uint64_t { return LoadLittleEndian<Word>(bytes + offset); };
  uint64_t words[2] = {0, uint64_t{length} << 24 | uint64_t{text->encoding} << 32};
  if (length >= 8) {
    words[0] = at(0, uint64_t{});
    if (length > 8) words[1] |= at(length - 8, uint64_t{}) >> 8 * (16 - length);
  } else if (length >= 4) {
    words[0] = at(0, uint32_t{}) | at(length - 4, uint32_t{}) << 8 * (length - 4);
  } else {
    words[0] = at(0, uint8_t{}) | at(length / 2, uint8_t{}) << 8 * (length / 2) |
               at(length - 1, uint8_t{}) << 8 * (length - 1);
  }
  return {words[0], words[1]};
}

}  // namespace text_keys

// The text of a key that is a String box, in both the forms that an entry keeps; null for any other key.
struct Dictionary::TextKey {
  using ShortWords = text_keys::ShortWords;

  [[gnu::always_inline]] explicit TextKey(RuntimeObject* key)
      : TextKey(IsStringBox(key) ? static_cast<StringBox*>(key)->value.get() : nullptr) {}
  // The text of a String box, or null.
  [[gnu::always_inline]] explicit TextKey(stringStorage* text) : text(text) {
    if (text && text->length <= ShortText::kLongest) shortWords = text_keys::ShortWordsOf(text);
  }

  // The same bytes in the same encoding are one text, however a comparison folds case. Only an entry's text that is
  // not kept whole is visited.
  bool SameAs(const Entry& entry) const {
    if (entry.shortText.length) {
      ShortWords other = text_keys::WordsOf(entry.shortText);
      return ((shortWords[0] ^ other[0]) | (shortWords[1] ^ other[1])) == 0;
    }
    return text == entry.text || (text->encoding == entry.text->encoding && BytesOf(text) == BytesOf(entry.text));
  }

  // The length of the text kept whole, or 0 where it is not.
  size_t ShortLength() const { return shortWords[1] >> 24 & 0xFF; }
  // The form that an entry keeps.
  Dictionary::ShortText AsShortText() const {
    Dictionary::ShortText shortText;
    std::memcpy(static_cast<void*>(&shortText), shortWords.data(), sizeof shortText);
    return shortText;
  }
  // HashText of the text, made from its short form where it has one.
  [[gnu::always_inline]] uint32_t Hash() const {
    if (size_t length = ShortLength()) return HashTextWords(shortWords[0], shortWords[1], length);
    return HashText(BytesOf(text));
  }

  stringStorage* text;
  ShortWords shortWords = {};  // zeros, for a length of 0, where the text is not kept whole
};

[[gnu::always_inline]] inline int32_t Dictionary::Recall(const TextKey& text) const {
  if (!text.text || found_ == kNone || foundAt_ != changes_) return kNone;
  const Entry& entry = entries_[found_];
  return entry.text && text.SameAs(entry) ? found_ : kNone;
}

// The found entry is the one to recall next.
[[gnu::always_inline]] inline void Dictionary::Remember(int32_t found, const stringStorage* text) {
  found_ = found;
  foundAt_ = changes_;
  foundText_ = text;
}

[[gnu::always_inline]] inline Dictionary::Match Dictionary::MatchWithoutCode(RuntimeObject* key, const TextKey& text,
                                                                             bool textKey, const Entry& entry) {
  if (text.text && entry.text && text.SameAs(entry)) return Match::kSame;
  // The table cannot change while two texts are compared, so the key needs no hold and no verdict.
  if (textKey && IsStringBox(entry.key.get())) {
    return CompareStringBoxes(key, entry.key.get()) == 0 ? Match::kSame : Match::kOther;
  }
  return Match::kUnknown;
}

// The top bits of a multiplication by the golden ratio pick the first slot to look at: every bit of the hash counts,
// and no division is needed. The entries keep their own order, so the slots decide nothing a program sees.
inline size_t Dictionary::HomeOf(uint32_t hash) const { return (uint64_t{hash} * 0x9E3779B97F4A7C15) >> homeShift_; }

[[gnu::always_inline]] inline Dictionary::Outcome Dictionary::FindWithoutCode(RuntimeObject* key,
                                                                              RuntimeObject** value) {
  TextKey text(static_cast<StringBox*>(key)->value.get());
  if (!text.text) return Outcome::kNeedsCode;
  // A look-up by another text than the last one's seldom finds the same entry, and skips comparing it.
  if (text.text == foundText_) {
    if (int32_t index = Recall(text); index != kNone) {
      *value = entries_[index].value.get();
      return Outcome::kFound;
    }
  }
  if (slots_.empty()) return Outcome::kMissing;
  uint32_t hash = text.Hash();
  size_t mask = slots_.size() - 1;
  for (size_t at = HomeOf(hash); slots_[at].index != kNone; at = (at + 1) & mask) {
    if (slots_[at].hash != hash) continue;
    int32_t index = slots_[at].index;
    const Entry& entry = entries_[index];
    Match match = MatchWithoutCode(key, text, true, entry);
    if (match == Match::kOther) continue;
    if (match == Match::kUnknown) return Outcome::kNeedsCode;
    // Read before Remember stores, which the compiler cannot tell from the entry.
    RuntimeObject* found = entry.value.get();
    Remember(index, text.text);
    *value = found;
    return Outcome::kFound;
  }
  return Outcome::kMissing;
}

[[gnu::always_inline]] inline bool Dictionary::ReplaceFound(RuntimeObject* key, RuntimeObject* value) {
  int32_t index = Recall(TextKey(static_cast<StringBox*>(key)->value.get()));
  if (index == kNone) return false;
  // Found before the new value's count changes, which the compiler would otherwise take to move the entries.
  Entry& entry = entries_[index];
  Ref<> replaced = std::exchange(entry.value, Adopt(RetainedInline(value)));
  // Let go of once nothing more reads the table.
  ReleaseInline(std::move(replaced));
  return true;
}

}  // namespace duzevu
