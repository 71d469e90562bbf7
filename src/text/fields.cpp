/*
 * Splits text into fields, counts them, replaces parts of it and joins it again. The forms that
 * respect encodings bring the separator into the text's encoding through IgnoringCase, while the
 * byte forms hand it to a Finder as it is. Text in an encoding with shift states goes through code
 * points first, except in the byte forms. Replacing works in two passes, with all matches gathered
 * before the result is allocated at its exact size. Splitting writes to a FieldSink, which must
 * accept a Reserve before it is asked for slots or given fields.
 */
#include "text/fields.h"

#include <algorithm>
#include <optional>

#include "base/errors.h"
#include "duzevu/string_functions.h"
#include "text/characters.h"
#include "text/encodings.h"
#include "text/search.h"

namespace duzevu {
namespace {

constexpr size_t kNotFound = Finder::kNotFound;

enum class Occurrences { kFirst, kAll };

// A text whose bytes say the same in the encoding, whatever its tag; nothing when the encoding cannot hold it.
std::optional<string> BytesIn(TextEncoding encoding, const string& text) {
  bool plain = text.Encoding() == kEncodingASCII || (text.Encoding() == kEncodingUTF8 && text.ContainsOnlyASCII());
  if (plain && MeansTheSameIn(encoding, text.Bytes())) return text;
  bool lossy;
  string converted = ConvertEncoding(text, encoding, &lossy);
  // A "?" written for a character that the encoding lacks could match a real "?" in the text, or
  // end up in a result, so a lossy conversion counts as none.
  if (lossy) return std::nullopt;
  return converted;
}

// Marks such as a space or a comma have no case, and in ASCII or UTF-8 text their bytes are always whole characters, so
// there such a separator is matched byte for byte without being converted or looked at by character.
bool IsCaselessMark(const string& text, const string& separator) {
  if (text.Encoding() != kEncodingASCII && !IsUTF8(text.Encoding())) return false;
  if (separator.Encoding() != kEncodingASCII && separator.Encoding() != kEncodingUTF8) return false;
  return std::ranges::all_of(separator.Bytes(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    // Setting bit 0x20 folds capitals onto small letters, and the unsigned subtraction sends what
    // lies below "a" far above 26. "K" gives 10 and is a letter; "[" gives exactly 26 and a comma
    // wraps round, so both are marks.
    return byte < 0x80 && static_cast<unsigned>((byte | 0x20) - 'a') >= 26;
  });
}

Finder IgnoringCase(const string& text, const string& separator) {
  if (IsCaselessMark(text, separator)) return Finder(separator);
  // A separator that the text's encoding cannot hold cannot occur in the text, and becomes an
  // empty needle. The loops over matches advance by the needle's length, so they rely on Finder
  // reporting kNotFound for an empty one.
  return {BytesIn(text.Encoding(), separator).value_or(string()), text.Encoding()};
}

// The places in a text at which something stands that is to be replaced.
struct Match {
  uint32_t offset;
  // Kept for each match because line endings differ: CR LF is twice as long as either alone. Both
  // numbers are in bytes.
  uint32_t length;
};

std::vector<Match> FindMatches(const string& text, const Finder& finder, Occurrences occurrences) {
  std::vector<Match> matches;
  uint32_t length = finder.Needle().Length();
  // The search goes on behind the match, so matches are in ascending order and never overlap: "aa"
  // in "aaaaa" is found at 0 and 2.
  for (size_t at = finder.Find(text.Bytes()); at != kNotFound; at = finder.Find(text.Bytes(), at + length)) {
    matches.push_back({static_cast<uint32_t>(at), length});
    if (occurrences == Occurrences::kFirst) break;
  }
  return matches;
}

std::vector<Match> FindLineEndings(const string& text) {
  return WithCodeUnitReader(text.Encoding(), [&](auto reader) {
    std::vector<Match> endings;
    for (std::string_view rest = text.Bytes(); !rest.empty();) {
      // Offsets come from how much of `rest` is left. It must be read before TakeCharacter
      // shortens `rest`.
      uint32_t offset = text.Length() - rest.size();
      uint32_t unit = TakeCharacter(reader, rest).code;
      if (unit != '\r' && unit != '\n') continue;
      // First only looks, so an LF is taken along only where it follows a CR. "a\r\nb" gives one
      // ending at 1 of length 2, but "\n\r" gives two endings.
      if (unit == '\r' && !rest.empty() && reader.First(rest).code == '\n') TakeCharacter(reader, rest);
      endings.push_back({offset, static_cast<uint32_t>(text.Length() - rest.size() - offset)});
    }
    return endings;
  });
}

char* Append(char* to, std::string_view bytes) { return std::copy(bytes.begin(), bytes.end(), to); }

// Needs matches in ascending order without overlap, and a replacement already in the text's
// encoding, since its bytes go in unchanged and the result takes the text's tag. Replacing "," by
// "--" in "a,b,c" allocates 5 + 2 * 2 - 2 = 7 bytes.
string Substitute(const string& text, const std::vector<Match>& matches, const string& replacement) {
  if (matches.empty()) return text;
  std::string_view bytes = text.Bytes(), inserted = replacement.Bytes();
  size_t length = bytes.size() + matches.size() * inserted.size();
  for (Match match : matches) length -= match.length;

  string result = string::AllocateBuffer(length, text.Encoding());
  char* to = result.MutableBytes();
  size_t from = 0;
  for (Match match : matches) {
    to = Append(Append(to, bytes.substr(from, match.offset - from)), inserted);
    from = match.offset + match.length;
  }
  Append(to, bytes.substr(from));
  return result;
}

string ReplaceText(const string& text, const string& find, const string& replacement, Occurrences occurrences) {
  // Bytes in such text mean different characters depending on the shift before them, so neither a
  // match nor a cut can be judged by bytes. The inner call sees code points, which keep no shift
  // state, and so takes the path below.
  if (KeepsShiftState(text.Encoding())) {
    return OnCodePoints(text, [&](const string& all) { return ReplaceText(all, find, replacement, occurrences); });
  }
  Finder finder = IgnoringCase(text, find);
  std::vector<Match> matches = FindMatches(text, finder, occurrences);
  // Tested before the replacement is converted, so that a text without a match comes back as it
  // was, even if its encoding could not hold the replacement.
  if (matches.empty()) return text;
  if (auto inserted = BytesIn(text.Encoding(), replacement)) return Substitute(text, matches, *inserted);

  // The text's encoding lacks something in the replacement, as when Mac Roman text is given
  // Japanese. Both move to a shared encoding, and the search is made again because the offsets
  // found before fit only the old bytes. Without a shared encoding the result is untagged.
  string widened = text, inserted = replacement;
  TextEncoding encoding = ConvertToSameEncoding(&widened, &inserted);
  widened = std::move(widened).Tagged(encoding);
  return Substitute(widened, FindMatches(widened, IgnoringCase(widened, finder.Needle()), occurrences), inserted);
}

// Calls visit(offset, length) for each field until it returns false.
template <class Visit>
void ForEachField(const string& text, const Finder& separator, Visit visit) {
  if (text.IsEmpty()) return;
  for (size_t start = 0;;) {
    size_t match = separator.Find(text.Bytes(), start);
    // The last field ends at the text's end instead of at a match, and is visited before the loop
    // stops. "a,b," gives the fields (0, 1), (2, 1) and (4, 0), so a separator at the end adds an
    // empty field.
    if (!visit(start, std::min<size_t>(match, text.Length()) - start) || match == kNotFound) return;
    start = match + separator.Needle().Length();
  }
}

string FieldAt(const string& text, const Finder& separator, int32_t index) {
  string field;
  if (index < 1) return field;
  ForEachField(text, separator, [&](size_t offset, size_t length) {
    // `index` counts down from 1-based, and the walk stops at the field where it reaches 0. If the
    // text has fewer fields, `field` stays empty.
    if (--index == 0) field = mid(text, offset, length);
    return index > 0;
  });
  return field;
}

int32_t CountOfFields(const string& text, const Finder& separator) {
  int32_t count = 0;
  // The visitor does not stop early, so the whole text is walked. An empty text has 0 fields, and
  // one without the separator has 1.
  ForEachField(text, separator, [&](size_t, size_t) { return ++count > 0; });
  return count;
}

// Each field, as a copy or empty, between the separators at `matches`, which are in the text.
void PutFields(const string& text, std::span<const size_t> matches, size_t separatorLength, FieldSink& sink) {
  std::string_view bytes = text.Bytes();
  auto field = [&](size_t start, size_t end) {
    return end > start ? string(bytes.substr(start, end - start), text.Encoding()) : string();
  };
  size_t start = 0, index = 0;
  for (size_t match : matches) {
    sink.Put(index++, field(start, match));
    start = match + separatorLength;
  }
  // n separators make n + 1 fields, and the loop leaves `index` at the last one.
  sink.Put(index, field(start, bytes.size()));
}

// A separator of one byte is only counted first, and each field is cut where the next separator is found.
void FieldsAroundByte(const string& text, char separator, FieldSink& sink) {
  std::string_view bytes = text.Bytes();
  // An empty text has no fields at all, not one empty field. The sink is still told, so that it
  // can set itself to size 0.
  if (bytes.empty()) return static_cast<void>(sink.Reserve(0));
  size_t count = CountByte(bytes, separator);
  if (!sink.Reserve(count + 1)) return;
  if (count == 0) return sink.Put(0, text);
  // A sink that offers slots has the pieces written straight into them; Put is the way for those
  // that do not.
  if (stringStorage** slots = sink.Slots()) return string::CopyPiecesAround(bytes, text.Encoding(), separator, slots);
  PutFields(text, Finder(string(std::string_view(&separator, 1), kEncodingUnknown)).FindAll(bytes), 1, sink);
}

// The separators are all found first, so that the fields are placed without growing anything. With a separator in the
// text, no field is the whole of it, so each is a copy or empty.
void AllFields(const string& text, const Finder& separator, FieldSink& sink) {
  if (separator.IsOneByte()) return FieldsAroundByte(text, separator.Needle().Bytes().front(), sink);
  std::string_view bytes = text.Bytes();
  if (bytes.empty()) return static_cast<void>(sink.Reserve(0));
  Finder::Offsets matches = separator.FindAll(bytes);
  // A sink may refuse the count, and must then be given nothing.
  if (!sink.Reserve(matches.size() + 1)) return;
  if (matches.empty()) return sink.Put(0, text);
  if (stringStorage** slots = sink.Slots()) {
    return string::CopyPieces(bytes, text.Encoding(), matches, separator.Needle().Length(), slots);
  }
  PutFields(text, matches, separator.Needle().Length(), sink);
}

// The fields gathered in a vector.
class VectorSink final : public FieldSink {
 public:
  bool Reserve(size_t count) override {
    // The fields must exist before Put, which assigns by index.
    fields.resize(count);
    return true;
  }
  void Put(size_t index, string field) override { fields[index] = std::move(field); }

  std::vector<string> fields;
};

std::vector<string> AllFields(const string& text, const Finder& separator) {
  VectorSink sink;
  AllFields(text, separator, sink);
  return std::move(sink.fields);
}

void PutAll(std::vector<string> fields, FieldSink& sink) {
  if (!sink.Reserve(fields.size())) return;
  for (size_t index = 0; index < fields.size(); ++index) sink.Put(index, std::move(fields[index]));
}

std::vector<string> AllCharacters(const string& text) {
  std::vector<string> characters;
  // Steps by the length of the piece just cut, so offsets stay at the starts of characters however
  // many bytes each takes.
  for (size_t offset = 0; offset < text.Bytes().size(); offset += characters.back().Length()) {
    characters.push_back(mid(text, offset, SkipCharacters(text, offset, 1) - offset));
  }
  return characters;
}

TextEncoding EncodingForJoining(std::span<const string> fields, const string& delimiter) {
  std::optional<TextEncoding> common;
  auto admit = [&](const string& text) {
    // Empty texts have no say, whatever their tag. The first text that is not empty sets the
    // encoding, and each later one, the delimiter last, may change it. If all are empty, ASCII
    // remains.
    if (!text.IsEmpty()) common = CommonEncoding(common.value_or(text.Encoding()), text.Encoding(), true);
  };
  std::ranges::for_each(fields, admit);
  admit(delimiter);
  TextEncoding encoding = common.value_or(kEncodingASCII);
  // ASCII text with bytes that the encoding reads as other characters is joined in UTF-8, as + joins it.
  auto readsOtherwise = [&](const string& text) {
    return text.Encoding() == kEncodingASCII && ContainsASCII(encoding) && !MeansTheSameIn(encoding, text.Bytes());
  };
  return std::ranges::any_of(fields, readsOtherwise) || readsOtherwise(delimiter) ? kEncodingUTF8 : encoding;
}

}  // namespace

string nthField(const string& text, const string& separator, int32_t index) {
  if (KeepsShiftState(text.Encoding())) {
    return OnCodePoints(text, [&](const string& all) { return nthField(all, separator, index); });
  }
  return separator.IsEmpty() ? string() : FieldAt(text, IgnoringCase(text, separator), index);
}

string nthFieldB(const string& text, const string& separator, int32_t index) {
  return separator.IsEmpty() ? string() : FieldAt(text, Finder(separator), index);
}

int32_t countFields(const string& text, const string& separator) {
  // A count needs no conversion back, so the code points are used directly.
  if (KeepsShiftState(text.Encoding())) return countFields(CodePointsOf(text), separator);
  return CountOfFields(text, IgnoringCase(text, separator));
}

int32_t countFieldsB(const string& text, const string& separator) { return CountOfFields(text, Finder(separator)); }

string replace(const string& text, const string& find, const string& replacement) {
  return ReplaceText(text, find, replacement, Occurrences::kFirst);
}

string replaceAll(const string& text, const string& find, const string& replacement) {
  return ReplaceText(text, find, replacement, Occurrences::kAll);
}

// Matches and inserts bytes without regard to tags: nothing is converted, and the result keeps the
// tag of `text`.
string replaceB(const string& text, const string& find, const string& replacement) {
  return Substitute(text, FindMatches(text, Finder(find), Occurrences::kFirst), replacement);
}

string replaceAllB(const string& text, const string& find, const string& replacement) {
  return Substitute(text, FindMatches(text, Finder(find), Occurrences::kAll), replacement);
}

string ReplaceLineEndings(const string& text, const string& replacement) {
  TextEncoding encoding = text.Encoding();
  if (!EndsLinesAsASCII(encoding)) {
    return OnCodePoints(text, [&](const string& all) { return ReplaceLineEndings(all, replacement); });
  }
  std::vector<Match> endings = FindLineEndings(text);
  if (endings.empty()) return text;
  string source = text, inserted = replacement;
  encoding = ConvertToSameEncoding(&source, &inserted);
  // A different storage means that the source was converted, so the endings have to be found again
  // in its new bytes. Otherwise the first offsets still hold.
  if (source.get() != text.get()) endings = FindLineEndings(source);
  return Substitute(source, endings, inserted).Tagged(encoding == kEncodingUnknown ? source.Encoding() : encoding);
}

// The order of the cases matters. A one-byte mark goes first as the cheapest, text with shift
// states must be turned into code points before it is cut, even into characters, and an empty
// delimiter must be caught before a finder is made of it.
void SplitByDelimiter(const string& text, const string& delimiter, bool byteMode, FieldSink& sink) {
  // The usual separator, such as a space, needs no finder.
  if (delimiter.Length() == 1 && (byteMode || IsCaselessMark(text, delimiter))) {
    return FieldsAroundByte(text, delimiter.Bytes().front(), sink);
  }
  if (!byteMode && KeepsShiftState(text.Encoding())) {
    return PutAll(OnCodePoints(text, [&](const string& all) { return SplitByDelimiter(all, delimiter, false); }), sink);
  }
  // An empty delimiter splits into single characters. Byte mode drops the tag first, so that the
  // cuts do not follow the characters of the encoding.
  if (delimiter.IsEmpty()) return PutAll(AllCharacters(byteMode ? text.Tagged(kEncodingUnknown) : text), sink);
  AllFields(text, byteMode ? Finder(delimiter) : IgnoringCase(text, delimiter), sink);
}

std::vector<string> SplitByDelimiter(const string& text, const string& delimiter, bool byteMode) {
  VectorSink sink;
  SplitByDelimiter(text, delimiter, byteMode, sink);
  return std::move(sink.fields);
}

std::vector<string> SplitString(const string& text, int32_t separator) {
  Verify(separator >= 0 && separator <= 255, "(unsigned long)sepChar <= 255");
  // Text and separator are both put in UTF-8, so a separator above 127 is matched as a character:
  // 233 is a needle of two bytes.
  std::vector<string> pieces =
      AllFields(text.GetUTF8String().Tagged(kEncodingUTF8), Finder(UnicodeChar(separator, kEncodingUTF8)));
  // The separator ends pieces here, so "a,b," gives two pieces, not three. Only one empty piece is
  // dropped: "a,," still gives "a" and an empty one.
  if (!pieces.empty() && pieces.back().IsEmpty()) pieces.pop_back();
  return pieces;
}

string Join(std::span<const string> fields, const string& delimiter) {
  // A single field comes back as it is, with no conversion and without regard to the delimiter.
  // Below this there are at least two, so size() - 1 cannot wrap.
  if (fields.size() < 2) return fields.empty() ? string() : fields.front();
  const TextEncoding encoding = EncodingForJoining(fields, delimiter);
  // A shift or an open run of UTF-7 at the end of one piece would change what the next one's bytes mean.
  if (KeepsShiftState(encoding)) {
    std::vector<string> codePoints;
    codePoints.reserve(fields.size());
    for (const string& field : fields) codePoints.push_back(CodePointsOf(field));
    return FromCodePoints(Join(codePoints, CodePointsOf(delimiter)), encoding);
  }
  TextEncoding tag = encoding;
  // As with +, what has no converter keeps its bytes and leaves the result untagged.
  auto convert = [&](const string& text) {
    if (CommonEncoding(text.Encoding(), encoding, false) == encoding || text.IsEmpty()) return text;
    string converted = ConvertEncoding(text, encoding);
    // An empty result for a text that was not empty means the conversion failed. `tag` is shared
    // by all calls, so one failure leaves the whole result untagged.
    if (converted.IsEmpty()) tag = kEncodingUnknown;
    return converted.IsEmpty() ? text : converted;
  };

  string between = convert(delimiter);
  std::vector<string> pieces;
  pieces.reserve(fields.size());
  size_t length = (fields.size() - 1) * between.Length();
  // All pieces are converted before the allocation, since both the length and `tag` depend on
  // them. Three fields of one byte joined by ", " take 2 * 2 + 3 = 7 bytes.
  for (const string& field : fields) length += pieces.emplace_back(convert(field)).Length();

  string result = string::AllocateBuffer(length, tag);
  char* to = Append(result.MutableBytes(), pieces.front().Bytes());
  for (const string& piece : std::span(pieces).subspan(1)) to = Append(Append(to, between.Bytes()), piece.Bytes());
  return result;
}

std::vector<KeyValuePair> ExtractKeyValuePairs(const string& text, const string& keyValueSeparator,
                                               const string& pairSeparator) {
  std::vector<KeyValuePair> pairs;
  if (KeepsShiftState(text.Encoding())) {
    // The whole text is converted once and both levels are split as code points; only the keys and
    // values that are kept are converted back.
    pairs = ExtractKeyValuePairs(CodePointsOf(text), keyValueSeparator, pairSeparator);
    for (auto& [key, value] : pairs) {
      key = FromCodePoints(key, text.Encoding());
      value = FromCodePoints(value, text.Encoding());
    }
    return pairs;
  }
  for (const string& field : AllFields(text, IgnoringCase(text, pairSeparator))) {
    std::vector<string> parts = AllFields(field, IgnoringCase(field, keyValueSeparator));
    // A field without the inner separator is dropped, and so is what follows a second one. With
    // "=" and ";", "a=1;b;c=2=3" gives a with 1 and c with 2.
    if (parts.size() >= 2) pairs.push_back({parts[0], parts[1]});
  }
  return pairs;
}

}  // namespace duzevu

using namespace duzevu;

// This function and those after it only pass storage in and out; matching, conversion and the
// treatment of empty input are those of the functions they call.
stringStorage* StringNthField(stringStorage* source, stringStorage* separator, int32_t index) {
  return nthField(source, separator, index).ExtractStringStorage();
}

stringStorage* StringNthFieldB(stringStorage* source, stringStorage* separator, int32_t index) {
  return nthFieldB(source, separator, index).ExtractStringStorage();
}

int32_t StringCountFields(stringStorage* source, stringStorage* separator) { return countFields(source, separator); }

int32_t StringCountFieldsB(stringStorage* source, stringStorage* separator) { return countFieldsB(source, separator); }

stringStorage* StringReplace(stringStorage* source, stringStorage* find, stringStorage* replacement) {
  return replace(source, find, replacement).ExtractStringStorage();
}

stringStorage* StringReplaceB(stringStorage* source, stringStorage* find, stringStorage* replacement) {
  return replaceB(source, find, replacement).ExtractStringStorage();
}

stringStorage* StringReplaceAll(stringStorage* source, stringStorage* find, stringStorage* replacement) {
  return replaceAll(source, find, replacement).ExtractStringStorage();
}

stringStorage* StringReplaceAllB(stringStorage* source, stringStorage* find, stringStorage* replacement) {
  return replaceAllB(source, find, replacement).ExtractStringStorage();
}

stringStorage* RuntimeReplaceLineEndings(stringStorage* source, stringStorage* replacement) {
  return ReplaceLineEndings(source, replacement).ExtractStringStorage();
}
