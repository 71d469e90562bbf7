// Cutting text at separators, replacing them, and putting text together. Matches are found from the left and never
// overlap. The B forms match bytes; the others ignore case, and a separator that the text's encoding cannot hold
// matches nothing. Pieces keep the text's tag, and a text in which nothing changes is shared.

#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "text/string.h"

namespace duzevu {

// Fields count from 1. An empty text has none; an empty separator makes the count 1, but every field empty.
string nthField(const string& text, const string& separator, int32_t index);
string nthFieldB(const string& text, const string& separator, int32_t index);
int32_t countFields(const string& text, const string& separator);
int32_t countFieldsB(const string& text, const string& separator);

// The result is in the text's encoding or, when that cannot hold the replacement, in the one that joining them gives.
string replace(const string& text, const string& find, const string& replacement);
string replaceAll(const string& text, const string& find, const string& replacement);
string replaceB(const string& text, const string& find, const string& replacement);
string replaceAllB(const string& text, const string& find, const string& replacement);

// Replaces every CR LF, CR and LF.
string ReplaceLineEndings(const string& text, const string& replacement);

// Where the fields of a text go as they are cut, so that a caller can keep them in a container of its own.
class FieldSink {
 public:
  // Room for this many fields, before any is put; false when there is none, and then nothing is put.
  virtual bool Reserve(size_t count) = 0;
  // Each field, once, by its place from 0.
  virtual void Put(size_t index, string field) = 0;
  // Where the fields may instead be written, after Reserve, as storages that each bring one reference; null if not.
  virtual stringStorage** Slots() { return nullptr; }

 protected:
  ~FieldSink() = default;
};

// The fields. An empty delimiter gives the characters, or in byte mode the bytes, untagged.
void SplitByDelimiter(const string& text, const string& delimiter, bool byteMode, FieldSink& sink);
std::vector<string> SplitByDelimiter(const string& text, const string& delimiter, bool byteMode);
inline std::vector<string> split(const string& text, const string& delimiter) {
  return SplitByDelimiter(text, delimiter, false);
}

// The pieces, in UTF-8, between the occurrences of a code point of at most 255. An empty last piece is left out.
std::vector<string> SplitString(const string& text, int32_t separator);

// In an encoding that holds all the fields and the delimiter. A single field is shared.
string Join(std::span<const string> fields, const string& delimiter);

struct KeyValuePair {
  string key;
  string value;
};

// The pairs of a text such as "a=1&b=2". A field without a value is dropped, as is whatever follows a value.
std::vector<KeyValuePair> ExtractKeyValuePairs(const string& text, const string& keyValueSeparator,
                                               const string& pairSeparator);

}  // namespace duzevu
