// Changing the case of whole texts. What is no letter, malformed bytes included, is copied as it is.

#pragma once

#include <string_view>

#include "text/string.h"

namespace duzevu {

// kTitle gives a capital after every space and small letters elsewhere.
enum class Casing { kUpper, kLower, kTitle };

string ChangeCase(std::string_view bytes, TextEncoding encoding, Casing casing);

inline string Uppercase(const string& text) { return ChangeCase(text.Bytes(), text.Encoding(), Casing::kUpper); }
inline string Lowercase(const string& text) { return ChangeCase(text.Bytes(), text.Encoding(), Casing::kLower); }
inline string Titlecase(const string& text) { return ChangeCase(text.Bytes(), text.Encoding(), Casing::kTitle); }

// The same for raw UTF-8 and UTF-16.
inline string UTF8ToUpper(std::string_view bytes) { return ChangeCase(bytes, kEncodingUTF8, Casing::kUpper); }
inline string UTF8ToLower(std::string_view bytes) { return ChangeCase(bytes, kEncodingUTF8, Casing::kLower); }
inline string UTF8Capitalize(std::string_view bytes) { return ChangeCase(bytes, kEncodingUTF8, Casing::kTitle); }
inline string UCS2ToUpper(std::string_view bytes) { return ChangeCase(bytes, kEncodingUTF16, Casing::kUpper); }
inline string UCS2ToLower(std::string_view bytes) { return ChangeCase(bytes, kEncodingUTF16, Casing::kLower); }
inline string UCS2Capitalize(std::string_view bytes) { return ChangeCase(bytes, kEncodingUTF16, Casing::kTitle); }

// Whether no character has another case.
bool IsCaseless(std::string_view bytes, TextEncoding encoding);
inline bool UTF8IsCaseless(std::string_view bytes) { return IsCaseless(bytes, kEncodingUTF8); }

}  // namespace duzevu
