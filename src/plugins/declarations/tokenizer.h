// Splitting one line of source text into tokens. It never fails: every byte ends up in some token.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/string_map.h"

namespace duzevu {

// A character that starts no other token is its own code, and the keywords count from kFirstKeywordToken.
enum Token : int32_t {
  kTokenEnd = -1,

  kTokenSub = 258,
  kTokenFunction = 259,
  kTokenAs = 261,
  kTokenInteger = 262,
  kTokenString = 270,
  kTokenSingle = 277,
  kTokenDouble = 278,
  kTokenComment = 283,  // "Rem", "'" or "//"
  kTokenByRef = 289,
  kTokenBoolean = 290,
  kTokenColor = 302,
  kTokenByVal = 307,
  kTokenConst = 309,  // never produced: it comes as kTokenByVal
  kTokenSuper = 332,
  kTokenExtends = 334,
  kTokenAssigns = 335,
  kTokenObject = 342,

  kTokenIdentifier = 400,
  kTokenIntegerLiteral,
  kTokenStringLiteral,
  kTokenColonEquals,
  kTokenGreaterOrEqual,
  kTokenLessOrEqual,
  kTokenNotEqual,
  kTokenThreeDots,
  kTokenTwoDots,
  kTokenRealLiteral,  // also a decimal integer beyond 32 bits
  kTokenColourLiteral,

  kTokenUnclosedString = 601,
  kTokenOverlongColour,
};

class Tokenizer {
 public:
  // What a token has beyond this is read and dropped.
  static constexpr size_t kMaxTokenLength = 2046;

  struct Span {
    int32_t start, end;
  };

  // The text is borrowed.
  explicit Tokenizer(const char* text) : line_(text) {}
  // Starts afresh.
  void start_parse(const char* text) { *this = Tokenizer(text); }

  // The next token. A comment ends the text.
  int32_t yylex();
  // The same, but the start of a comment is a token like any other.
  int32_t yylex_ex();
  // The next call returns this token, and changes neither the text nor the span.
  void putback_token(int32_t token) { pendingToken_ = token; }

  // The text of the last word or literal, a string's without its quotes. Old class names come out as today's.
  const std::string& tokenbuf() const { return tokenbuf_; }
  Span last_token_span() const { return span_; }
  // Of the next unread character.
  int32_t get_token_pos() const { return lpos_ - putbacks_.size(); }

  // 0 at the end.
  uint8_t nextchar();
  // Up to two characters wait, and come back in the order given. 0 is ignored.
  void putback(uint8_t character);
  bool SpaceBeforeNextToken() { return Peek() == ' '; }
  void skip_to_parse_end();

 private:
  using CharacterTest = bool (*)(uint8_t);

  uint8_t Peek() const { return putbacks_.empty() ? line_[lpos_] : putbacks_.front(); }
  // Reads the next character when it is this one, in either case.
  bool Skip(char character);
  void Keep(char character);
  // Keeps the next character when it is one of these.
  bool KeepAnyOf(std::string_view characters);
  // Returns how many characters passed.
  size_t KeepWhile(CharacterTest test);

  int32_t Scan(uint8_t first);
  int32_t ScanWord(uint8_t first);
  int32_t ScanDirective();
  int32_t ScanNumber(uint8_t first);
  int32_t ScanAfterDot();
  int32_t ScanAfterAmpersand();
  int32_t ScanString();

  const char* line_;
  int32_t lpos_ = 0;
  std::string putbacks_;
  int32_t pendingToken_ = kTokenEnd;  // which stands for none
  std::string tokenbuf_;
  Span span_ = {};
};

// The keywords' tokens, made by the first call.
const StringMap<int32_t>& BuildTokenMap();
inline bool IsKeyword(const StringMapKey& word) { return BuildTokenMap().HasEntry(word); }

// The value of an integer or colour literal, as the tokenizer writes it.
int32_t numberValue(std::string_view text);

}  // namespace duzevu
