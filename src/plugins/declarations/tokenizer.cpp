#include "plugins/declarations/tokenizer.h"

#include <cstring>

#include "base/immortal.h"
#include "core/names.h"
#include "plugins/resolvers.h"
#include "text/number_parsing.h"
#include "text/radix.h"

namespace duzevu {
namespace {

constexpr size_t kMaxPutbacks = 2;
constexpr size_t kColourDigits = 6;
constexpr std::string_view kLargestInteger = "2147483647";

template <uint32_t radix>
bool IsDigit(uint8_t character) {
  return DigitValue(character) < radix;
}

bool IsLetter(uint8_t character) { return ASCIIToUpper(character) >= 'A' && ASCIIToUpper(character) <= 'Z'; }
bool ContinuesDirective(uint8_t character) { return IsLetter(character) || IsDigit<10>(character) || character == '_'; }
bool ContinuesWord(uint8_t character) { return ContinuesDirective(character) || character >= 0x80; }

bool FitsInteger(std::string_view digits) {
  return digits.size() == kLargestInteger.size() ? digits <= kLargestInteger : digits.size() < kLargestInteger.size();
}

int32_t KeywordOr(std::string_view word, int32_t otherwise) {
  const int32_t* token = BuildTokenMap().GetEntry(word);
  return token ? *token : otherwise;
}

}  // namespace

int32_t Tokenizer::yylex() {
  int32_t token = yylex_ex();
  if (token != kTokenComment) return token;
  skip_to_parse_end();
  return kTokenEnd;
}

int32_t Tokenizer::yylex_ex() {
  if (pendingToken_ != kTokenEnd) return std::exchange(pendingToken_, kTokenEnd);
  while (Peek() == ' ' || Peek() == '\t') nextchar();
  span_.start = get_token_pos();
  int32_t token = Scan(nextchar());
  span_.end = get_token_pos();
  tokenbuf_ = std::string(CurrentClassName(tokenbuf_));
  return token;
}

uint8_t Tokenizer::nextchar() {
  uint8_t character = Peek();
  if (!putbacks_.empty()) {
    putbacks_.erase(0, 1);
  } else if (character != 0) {
    ++lpos_;
  }
  return character;
}

void Tokenizer::putback(uint8_t character) {
  if (character != 0 && putbacks_.size() < kMaxPutbacks) putbacks_ += character;
}

void Tokenizer::skip_to_parse_end() {
  pendingToken_ = kTokenEnd;
  putbacks_.clear();
  lpos_ += std::strlen(line_ + lpos_);
}

bool Tokenizer::Skip(char character) { return ASCIIToUpper(Peek()) == character && nextchar() != 0; }

void Tokenizer::Keep(char character) {
  if (tokenbuf_.size() < kMaxTokenLength) tokenbuf_ += character;
}

bool Tokenizer::KeepAnyOf(std::string_view characters) {
  if (characters.find(Peek()) == std::string_view::npos) return false;
  Keep(nextchar());
  return true;
}

size_t Tokenizer::KeepWhile(CharacterTest test) {
  size_t count = 0;
  for (; test(Peek()); ++count) Keep(nextchar());
  return count;
}

int32_t Tokenizer::Scan(uint8_t first) {
  if (IsDigit<10>(first)) return ScanNumber(first);
  if (ContinuesWord(first) || first == '~') return ScanWord(first);
  switch (first) {
    case 0: return kTokenEnd;
    case '"': return ScanString();
    case '#': return ScanDirective();
    case '&': return ScanAfterAmpersand();
    case '.': return ScanAfterDot();
    case '\'': return kTokenComment;
  }
  if (first == '/' && Skip('/')) return kTokenComment;
  if (first == ':' && Skip('=')) return kTokenColonEquals;
  if (first == '>' && Skip('=')) return kTokenGreaterOrEqual;
  if (first == '<' && Skip('=')) return kTokenLessOrEqual;
  if (first == '<' && Skip('>')) return kTokenNotEqual;
  return first;
}

int32_t Tokenizer::ScanWord(uint8_t first) {
  tokenbuf_ = first;
  KeepWhile(ContinuesWord);
  int32_t token = KeywordOr(tokenbuf_, kTokenIdentifier);
  return token == kTokenConst ? kTokenByVal : token;
}

int32_t Tokenizer::ScanDirective() {
  tokenbuf_ = '#';
  KeepWhile(ContinuesDirective);
  return KeywordOr(tokenbuf_, '#');
}

int32_t Tokenizer::ScanNumber(uint8_t first) {
  tokenbuf_ = first;
  KeepWhile(IsDigit<10>);
  bool hasPoint = KeepAnyOf(".");
  if (hasPoint) KeepWhile(IsDigit<10>);
  if (KeepAnyOf("eE")) {
    KeepAnyOf("+-");
    KeepWhile(IsDigit<10>);
    return kTokenRealLiteral;
  }
  return !hasPoint && FitsInteger(tokenbuf_) ? kTokenIntegerLiteral : kTokenRealLiteral;
}

int32_t Tokenizer::ScanAfterDot() {
  if (Skip('.')) return Skip('.') ? kTokenThreeDots : kTokenTwoDots;
  if (!IsDigit<10>(Peek())) return '.';
  tokenbuf_ = '.';
  KeepWhile(IsDigit<10>);
  return kTokenRealLiteral;
}

int32_t Tokenizer::ScanAfterAmpersand() {
  constexpr std::pair<char, CharacterTest> kBases[] = {
      {'H', IsDigit<16>}, {'O', IsDigit<8>}, {'B', IsDigit<2>}, {'C', IsDigit<16>}};
  for (auto [letter, isDigit] : kBases) {
    if (!Skip(letter)) continue;
    tokenbuf_ = {'&', letter};
    size_t digits = KeepWhile(isDigit);
    if (letter != 'C') return kTokenIntegerLiteral;
    return digits <= kColourDigits ? kTokenColourLiteral : kTokenOverlongColour;
  }
  return '&';
}

int32_t Tokenizer::ScanString() {
  tokenbuf_.clear();
  while (uint8_t character = nextchar()) {
    if (character == '"' && !Skip('"')) return kTokenStringLiteral;
    Keep(character);
  }
  return kTokenUnclosedString;
}

const StringMap<int32_t>& BuildTokenMap() {
  static Immortal<StringMap<int32_t>> tokenMap;
  if (tokenMap->Count() > 0) return *tokenMap;
  int32_t token = kFirstKeywordToken;
  for (const char* keyword : Keywords()) {
    if (*keyword) tokenMap->AddEntry(keyword, token);
    ++token;
  }
  return *tokenMap;
}

int32_t numberValue(std::string_view text) {
  if (text.size() < 2 || text[0] != '&') return uatol(text);
  std::string_view digits = text.substr(2), colour = digits.substr(0, kColourDigits);
  switch (text[1]) {
    case 'H': return HexVal(digits);
    case 'O': return OctVal(digits);
    case 'B': return BinVal(digits);
    case 'C': return HexVal(colour) + (HexVal(digits.substr(colour.size())) << 24);
    default: return uatol(text);
  }
}

}  // namespace duzevu
