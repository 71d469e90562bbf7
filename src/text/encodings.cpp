/*
 * Converts text between encodings and finds the one that two texts can share. ConvertEncoding
 * answers from the last conversion if it can, retags ASCII text whose bytes already mean the same,
 * and otherwise uses an open Transcoder, or iconv when the pair has none. ConvertToSameEncoding
 * converts only where the tags and bytes show no encoding in common. The last conversion and the
 * recent transcoders are kept between calls.
 */
#include "text/encodings.h"

#include <algorithm>
#include <array>

#include "base/errors.h"
#include "base/immortal.h"
#include "text/characters.h"

namespace duzevu {
namespace {

// Null when there is none for the pair. A program that moves between a few encodings keeps their converters open.
Transcoder* TranscoderFor(TextEncoding source, TextEncoding target) {
  struct Entry {
    TextEncoding source = kEncodingUnknown, target = kEncodingUnknown;
    std::unique_ptr<Transcoder> transcoder;
  };
  static Immortal<std::array<Entry, 8>> recent;

  auto entry = std::ranges::find_if(*recent, [&](auto& it) { return it.source == source && it.target == target; });
  // On a miss `entry` is the end, so stepping back reuses the last slot, the least recently used.
  // A null from Open is stored too, and the pair is not tried again while its entry stays.
  if (entry == recent->end()) *--entry = {source, target, Transcoder::Open(source, target)};
  std::rotate(recent->begin(), entry, entry + 1);
  return recent->front().transcoder.get();
}

string ToString(const std::optional<TranscodedText>& result, TextEncoding target, bool* lossy) {
  if (lossy) *lossy = !result || result->lossy;
  return result ? string(result->bytes, target) : string();
}

// Converting one text again and again, as a loop over its characters does, costs one conversion.
struct LastConversion {
  // Tags can be changed in place, so the storage alone does not identify a text.
  bool Answers(const string& text, TextEncoding target) const {
    // An empty result is never reused, so a failed conversion is tried again. The result's own tag
    // is checked as well, since it too can be changed in place.
    return source.get() == text.get() && sourceEncoding == text.Encoding() && !result.IsEmpty() &&
           targetEncoding == target && result.Encoding() == target;
  }

  string source;
  TextEncoding sourceEncoding;
  TextEncoding targetEncoding;
  string result;
  bool lossy;
};

Immortal<LastConversion> sLastConversion;

// The Unicode form that texts so tagged are converted to when they share no encoding.
TextEncoding UnicodeFormFor(TextEncoding a, TextEncoding b) {
  auto either = [&](TextEncoding encoding) { return a == encoding || b == encoding; };
  return either(kEncodingUTF16) && !either(kEncodingUTF8) ? kEncodingUTF16 : kEncodingUTF8;
}

// Null where ASCII text means the same in the encoding whatever its bytes; else its tables, which tell the bytes.
const CharTables* TablesOfOtherReadings(TextEncoding encoding) {
  if (encoding == kEncodingASCII || encoding == kEncodingUnknown || IsUTF8(encoding)) return nullptr;
  return &GetCharTables(encoding);
}

bool NoneReadOtherwise(const CharTables& tables, std::string_view ascii) {
  const std::bitset<128>& otherwise = tables.readOtherwise;
  // Bytes from 0x80 are negative as signed chars and must not index the 128 bits.
  return otherwise.none() || std::ranges::none_of(ascii, [&](char byte) { return byte >= 0 && otherwise[byte]; });
}

}  // namespace

bool MeansTheSameIn(TextEncoding encoding, std::string_view ascii) {
  if (!ContainsASCII(encoding)) return false;
  const CharTables* tables = TablesOfOtherReadings(encoding);
  return !tables || NoneReadOtherwise(*tables, ascii);
}

bool JoinsAsASCII(TextEncoding encoding, std::string_view ascii) {
  if (!ContainsASCII(encoding)) return false;
  const CharTables* tables = TablesOfOtherReadings(encoding);
  // Even plain letters cannot join text that keeps shift state: after an open escape their bytes
  // could be read as something else.
  return !tables || (!tables->keepsShiftState && NoneReadOtherwise(*tables, ascii));
}

// Goes by the tags alone, so a caller that gets the other encoding for ASCII text must still check
// the bytes with MeansTheSameIn.
TextEncoding CommonEncoding(TextEncoding a, TextEncoding b, bool unicodeFallback) {
  if (a == b) return a;
  if (a == kEncodingASCII && ContainsASCII(b)) return b;
  if (b == kEncodingASCII && ContainsASCII(a)) return a;
  return unicodeFallback ? UnicodeFormFor(a, b) : kEncodingUnknown;
}

TextEncoding ConvertToSameEncoding(string* s1, string* s2, bool* lossy) {
  if (lossy) *lossy = false;
  if (!Verify(s1 && s2, "s1 and s2")) return kEncodingUnknown;
  TextEncoding first = s1->Encoding(), second = s2->Encoding();
  // An empty text takes any encoding, so the other's is returned even when it is unknown, and
  // neither string changes.
  if (s1->IsEmpty()) return second;
  if (s2->IsEmpty()) return first;
  if (first == kEncodingUnknown || second == kEncodingUnknown) return kEncodingUnknown;
  if (TextEncoding common = CommonEncoding(first, second, false); common != kEncodingUnknown) {
    if (first == second || MeansTheSameIn(common, (first == kEncodingASCII ? s1 : s2)->Bytes())) return common;
  }

  TextEncoding target = UnicodeFormFor(first, second);
  for (string* side : {s1, s2}) {
    bool lost;
    string converted = ConvertEncoding(*side, target, &lost);
    // Neither side was empty, so an empty result means failure. If `s2` fails, `s1` may already
    // have been replaced by its converted form.
    if (converted.IsEmpty()) return kEncodingUnknown;
    if (lossy) *lossy |= lost;
    *side = std::move(converted);
  }
  return target;
}

string ConvertEncoding(const string& text, TextEncoding target, bool* lossy) {
  TextEncoding source = text.Encoding();
  if (lossy) *lossy = false;
  // Untagged text comes back as it is with `lossy` false, so the result need not carry the
  // target's tag.
  if (text.IsEmpty() || source == target || source == kEncodingUnknown || target == kEncodingUnknown) return text;

  LastConversion& last = *sLastConversion;
  if (!last.Answers(text, target)) {
    // Built apart from `last`, because MeansTheSameIn may build character tables on first use, and
    // that calls ConvertEncoding again and overwrites `last`.
    LastConversion next{text, source, target, {}, false};
    if (source == kEncodingASCII && MeansTheSameIn(target, text.Bytes())) {
      next.result = text.Tagged(target);
    } else if (Transcoder* transcoder = TranscoderFor(source, target)) {
      next.result = ConvertTextMacOS(*transcoder, text, target, &next.lossy);
    } else {
      next.result = ConvertTextUnix(text, source, target, &next.lossy);
    }
    last = std::move(next);
  }
  if (lossy) *lossy = last.lossy;
  return last.result;
}

string UTF8OrBytes(const string& text) {
  TextEncoding encoding = text.Encoding();
  if (IsUTF8(encoding) || encoding == kEncodingASCII || encoding == kEncodingUnknown) return text;
  bool lossy;
  string converted = ConvertEncoding(text, kEncodingUTF8, &lossy);
  // Only a conversion that gave nothing falls back to the original bytes; one that lost some
  // characters is still returned.
  return converted.IsEmpty() && lossy ? text : converted;
}

string ConvertToSystemEncoding(const string& text) { return ConvertEncoding(text, GetSystemEncoding()); }

string ConvertToFontScript(const string& text) {
  return text.Encoding() == kEncodingASCII ? text : ConvertToSystemEncoding(text);
}

string ConvertTextMacOS(Transcoder& converter, const string& text, TextEncoding target, bool* lossy) {
  return ToString(converter.Convert(text.Bytes()), target, lossy);
}

string ConvertTextUnix(const string& text, TextEncoding source, TextEncoding target, bool* lossy) {
  return ToString(TranscodeWithIconv(text.Bytes(), source, target), target, lossy);
}

string ConvertUsc2ByteSwapped(const string& text) {
  string swapped = string::ConstructFromBuffer(text.get());
  char* bytes = swapped.MutableBytes();
  // An odd byte at the end stays in place: 00 41 05 becomes 41 00 05.
  for (int32_t i = 0; i + 1 < swapped.Length(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  return swapped;
}

TextEncoding GetEncodingFromFont(const string& fontName) {
  // A longer name that begins with one of these counts too.
  for (std::string_view prefix : {"System", "SmallSystem"}) {
    if (left(fontName, prefix.size()).Matches(prefix)) return GetApplicationTextEncoding();
  }
  return kEncodingUnknown;
}

}  // namespace duzevu
