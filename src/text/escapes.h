// Any bytes as printable text, and back. EncodeHex works on bytes whatever their tag, and the URL forms on bytes that
// callers give them in UTF-8; DecodeHex and the backslash forms read the characters of their text in any encoding.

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

// The escapes of C: \n and its like, and \x with two digits, of the text in UTF-8 (untagged bytes and ASCII as they
// are). Decoding gives UTF-8, in which a backslash before any other character stands for that character, and one at the
// end for itself.
string EncodeBackslashEscape(const string& text);
string DecodeBackslashEscape(const string& text);

}  // namespace duzevu
