// The catalogue of font files by full name. The first look-up builds it, and it is never refreshed.

#pragma once

#include "text/string.h"

namespace duzevu {

// The path, or the empty string. Case is ignored.
string GetFileFromFontName(const string& fullName);

// The file of the bold, else the italic, else the plain font of that name; without one, the name in UTF-8. A name with
// a backslash is not looked up.
string ChooseFontFile(const string& name, bool bold, bool italic);

}  // namespace duzevu
