// The words of the built-in SELECT engine's SQL. The tokenizer never fails: every byte of the text either lands in a
// token or is skipped as a blank, and the end of the text is the empty token.

#pragma once

#include <string>
#include <string_view>

namespace duzevu {

// Removes the next token, and the blanks before it, from the front of `text`. Every byte at or below the space, and
// every byte from 0x80, is a blank outside brackets and quotes. A bracketed name comes without its brackets; a quoted
// literal keeps one quote at each end and holds each doubled inner quote once.
std::string sqlParseToken(std::string& text);

// The token is read again by the next sqlParseToken, after one blank.
void sqlPutBackToken(std::string& text, std::string_view token);

// A letter or a byte from 0x81 first, then letters, digits, "#", "_", spaces or bytes from 0x81.
bool sqlValidIdentifier(std::string_view token);
// Digits only, without a sign.
bool sqlValidInteger(std::string_view token);

// Keywords are matched without regard to ASCII case.
bool sqlIsKeyword(std::string_view token, std::string_view keyword);

}  // namespace duzevu
