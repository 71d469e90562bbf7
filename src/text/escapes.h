// Any bytes as printable text, and back. Encoding works on bytes whatever their tag. DecodeHex and
// DecodeBackslashEscape read the characters of their text in any encoding; the URL forms work on bytes, which callers
// give them in UTF-8.

#pragma once

#include "text/string.h"

namespace duzevu {

// Two digits a byte, `spaced` apart if asked for. Decoding skips what is no digit, and a lone digit is a byte's high
// half. Both results are tagged UTF-8.
string EncodeHex(const string& bytes, bool spaced);
string DecodeHex(const string& text);

// Percent-encodes all but letters, digits, "-", "." and "_". Decoding copies a "%" that no two digits follow.
string EncodeURLComponent(const string& text);
string DecodeURLComponent(const string& text, TextEncoding encoding);

// The escapes of C: \n and its like, and \x with two digits. Decoding gives UTF-8: the text's other characters in
// UTF-8 (untagged bytes and ASCII as they are), a backslash before any other character that character, and one at the
// end itself.
string EncodeBackslashEscape(const string& text);
string DecodeBackslashEscape(const string& text);

}  // namespace duzevu
