// Changing the case of whole texts. What is no letter, malformed bytes included, is copied as it is.

#pragma once

#include <string_view>

#include "text/string.h"

namespace duzevu {

// kTitle gives a capital after every space and small letters elsewhere.
enum class Casing { kUpper, kLower, kTitle };

string ChangeCase(std::string_view bytes, TextEncoding encoding, Casing casing);
// The same, except that text which does not change may come back shared.
string ChangeCase(const string& text, Casing casing);

inline string Uppercase(const string& text) { return ChangeCase(text, Casing::kUpper); }
inline string Lowercase(const string& text) { return ChangeCase(text, Casing::kLower); }
inline string Titlecase(const string& text) { return ChangeCase(text, Casing::kTitle); }

// Whether no character has another case.
bool IsCaseless(std::string_view bytes, TextEncoding encoding);

}  // namespace duzevu
