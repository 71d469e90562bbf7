// The language's slices and trimming, by characters. A result keeps the tag, and the whole text is shared.

#pragma once

#include <cstdint>

#include "text/string.h"

namespace duzevu {

// Positions start at 1; whatever lies outside the text is left out.
string Left(const string& text, int64_t count);
string Right(const string& text, int64_t count);
string Mid(const string& text, int64_t start);
string Mid(const string& text, int64_t start, int64_t count);

// The bytes of white space at the start, and the bytes before the white space at the end. ASCII and untagged text has
// only the white space of ASCII.
size_t LTrimLength(const string& text);
size_t RTrimLength(const string& text);

string LTrim(const string& text);
string RTrim(const string& text);
string Trim(const string& text);

// A menu caption without the ampersands that mark its accelerator; "&&" leaves one. `*mnemonic` is the last character
// so marked, or 0.
string StripAmpersand(const string& caption, uint32_t* mnemonic = nullptr);

}  // namespace duzevu
