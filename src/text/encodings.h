// Converting text, and finding an encoding that two texts can share. Untagged text is never converted, ASCII text is
// only retagged where that is enough, and a conversion that cannot be made gives the empty string.

#pragma once

#include "platform/text/transcoder.h"
#include "text/string.h"

namespace duzevu {

// The encoding in which texts so tagged can be joined as they are. Failing that it is kEncodingUnknown, or with
// `unicodeFallback` the Unicode form to convert them to.
TextEncoding CommonEncoding(TextEncoding a, TextEncoding b, bool unicodeFallback);

// Whether ASCII text reads as the same characters in the encoding, so that it may only be retagged: not where a byte
// of it would shift the text after it, as an escape does in ISO-2022-JP, or stand for another character.
bool MeansTheSameIn(TextEncoding encoding, std::string_view ascii);

// Whether ASCII bytes may be put after text of the encoding as they are: where they mean the same there, and the
// encoding keeps no shift state that the end of the text could leave them in. One look-up of its tables answers both.
bool JoinsAsASCII(TextEncoding encoding, std::string_view ascii);

// Converts either text or both as needed, and returns what they now share: kEncodingUnknown when one is untagged or
// cannot be converted. `lossy` tells whether a conversion wrote "?" for bytes that a text's own encoding cannot read.
TextEncoding ConvertToSameEncoding(string* s1, string* s2, bool* lossy = nullptr);

// What the target lacks becomes "?", which sets `*lossy`; so does a conversion that cannot be made.
string ConvertEncoding(const string& text, TextEncoding target, bool* lossy = nullptr);
string ConvertToSystemEncoding(const string& text);

// The text in UTF-8, for showing it or for escapes, whose decoding gives UTF-8. UTF-8, ASCII and untagged text stay as
// they are, and so does text of an encoding that has no converter, which would otherwise come out empty.
string UTF8OrBytes(const string& text);

// The text in the encoding of the current font, which without windows is always the system's. ASCII stays as it is.
string ConvertToFontScript(const string& text);

// The two ways of converting that ConvertEncoding chooses between. Both ignore the text's own tag.
string ConvertTextMacOS(Transcoder& converter, const string& text, TextEncoding target, bool* lossy = nullptr);
string ConvertTextUnix(const string& text, TextEncoding source, TextEncoding target, bool* lossy = nullptr);

// An untagged copy with the bytes of each 16-bit unit exchanged.
string ConvertUsc2ByteSwapped(const string& text);

// Fonts carry no encoding here: the system fonts have the application's, any other kEncodingUnknown.
TextEncoding GetEncodingFromFont(const string& fontName);
constexpr TextEncoding GetSystemEncoding() { return GetApplicationTextEncoding(); }
constexpr TextEncoding GetKeyboardEncoding() { return GetSystemEncoding(); }

}  // namespace duzevu
