/*
 * Cuts SQL text into tokens, removing each from the front of the caller's string, and classifies
 * them. Quoted text keeps its quotes, so that a literal can be told from a name; bracketed text
 * loses its brackets and reads like a plain word. At the end of the text the token is empty.
 */
#include "database/select/tokens.h"

#include <algorithm>

#include "text/byte_compare.h"

namespace duzevu {
namespace {

// Bytes compare as signed, so the whole upper half counts as blank.
bool IsBlank(char byte) { return static_cast<signed char>(byte) <= ' '; }
bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }
bool IsLetter(char byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }
bool IsHigh(char byte) { return static_cast<uint8_t>(byte) >= 0x81; }
bool EndsWord(char byte) { return IsBlank(byte) || std::string_view("(),<>=.").find(byte) != std::string_view::npos; }

// The length of the token at the front of `text`, which starts with a token, and its bytes.
size_t Scan(std::string_view text, std::string& token) {
  char first = text[0];
  char second = text.size() > 1 ? text[1] : '\0';
  switch (first) {
    case '<':
      token = second == '=' || second == '>' ? std::string{first, second} : std::string(1, first);
      return token.size();
    case '>': token = second == '=' ? ">=" : ">"; return token.size();
    case '(':
    case ')':
    case ',':
    case '.':
    case '=': token.assign(1, first); return 1;
    // The length covers both brackets, the token neither: "[first name]" takes 12 bytes and gives
    // 10. Without a "]" the rest of the text is the token.
    case '[': {
      size_t close = text.find(']', 1);
      if (close == std::string_view::npos) {
        token.assign(text.substr(1));
        return text.size();
      }
      token.assign(text.substr(1, close - 1));
      return close + 1;
    }
    // A doubled quote stands for one, so 'it''s' takes 7 bytes and gives the 6 of 'it's'. A
    // missing closing quote is added, so the token ends with one either way.
    case '\'':
    case '"': {
      token.assign(1, first);
      size_t at = 1;
      while (at < text.size()) {
        size_t quote = text.find(first, at);
        if (quote == std::string_view::npos) break;
        token.append(text.substr(at, quote - at));
        if (quote + 1 < text.size() && text[quote + 1] == first) {
          token += first;
          at = quote + 2;
          continue;
        }
        token += first;
        return quote + 1;
      }
      token.append(text.substr(std::min(at, text.size())));
      token += first;
      return text.size();
    }
  }
  size_t end = 1;
  // A number keeps its dots, so "1.5" is one token while "t.a" is three.
  if (IsDigit(first) || first == '-') {
    while (end < text.size() && (IsDigit(text[end]) || text[end] == '.')) ++end;
  } else {
    while (end < text.size() && !EndsWord(text[end])) ++end;
  }
  token.assign(text.substr(0, end));
  return end;
}

}  // namespace

std::string sqlParseToken(std::string& text) {
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  std::string token;
  if (start == text.size()) {
    text.clear();
    return token;
  }
  size_t length = Scan(std::string_view(text).substr(start), token);
  text.erase(0, start + length);
  return token;
}

// The blank keeps the token from merging with what follows. `token` must not point into `text`,
// whose bytes move first.
void sqlPutBackToken(std::string& text, std::string_view token) {
  text.insert(0, 1, ' ');
  text.insert(0, token);
}

// Blanks and high bytes can only come from a bracketed name, as both end a plain word.
bool sqlValidIdentifier(std::string_view token) {
  if (token.empty() || !(IsLetter(token[0]) || IsHigh(token[0]))) return false;
  return std::all_of(token.begin() + 1, token.end(), [](char byte) {
    return IsLetter(byte) || IsDigit(byte) || byte == '#' || byte == '_' || byte == ' ' || IsHigh(byte);
  });
}

bool sqlValidInteger(std::string_view token) {
  return !token.empty() && std::all_of(token.begin(), token.end(), IsDigit);
}

bool sqlIsKeyword(std::string_view token, std::string_view keyword) {
  // The sizes are compared first because std::equal reads as many bytes of `keyword` as `token`
  // has.
  return token.size() == keyword.size() && std::equal(token.begin(), token.end(), keyword.begin(), [](char a, char b) {
           return ASCIIToUpper(a) == ASCIIToUpper(b);
         });
}

}  // namespace duzevu
