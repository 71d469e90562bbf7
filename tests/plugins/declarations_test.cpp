/*
 * Checks the tokenizer and the parser of plug-in declarations against tables of texts and expected
 * results. The tokenizer is driven by repeated yylex calls until kTokenEnd, after which its text
 * buffer and position are read. Apart from the test of the kept texts, the parser tests go through
 * Normalised, which parses a text and writes the signature out again, so that one string
 * comparison covers name, parameters, defaults and return type. The last test sends randomly
 * damaged declarations down the same path.
 */
#include <random>

#include "plugins/declarations/parser.h"
#include "plugins/declarations/tokenizer.h"
#include "support/testing.h"

namespace duzevu {
namespace {

TEST(Tokenizer, SplitsALine) {
  const struct {
    std::string line;
    // 2147483647 gives 401 and one more gives 409, as does 00000000001, although its value would
    // fit.
    std::vector<int32_t> tokens;
    // Read after the end of the line: the end token and a one-character token such as + leave the
    // previous text standing. Of 5000 characters the text keeps 2046 ("&H" and 2044 digits in the
    // last row), but the rest are consumed too, so + still comes as the next token.
    std::string lastText;
  } cases[] = {
      {"ByRef x\tAs integer", {289, 400, 261, 262}, "integer"},
      {"Const ~é_1", {307, 400}, "~é_1"},
      {"2147483647 2147483648 00000000001", {401, 409, 409}, "00000000001"},
      {"5. 1e .5e 1.5E-3", {409, 409, 409, 400, 409}, "1.5E-3"},
      {"&c123456 &c1234567 &x &o78 &b12 &h1F", {410, 602, '&', 400, 401, 401, 401, 401, 401}, "&H1F"},
      {R"("""")", {402}, "\""},
      {R"("" "open)", {402, 601}, "open"},
      {"\"databasecursor\"", {402}, "RecordSet"},
      {":=:>=><=<><.... ../", {403, ':', 404, '>', 405, 406, '<', 407, '.', 408, '/'}, ""},
      {"#pragma #IF #elseif #else #endif #other", {305, 310, 341, 311, 312, '#'}, "#other"},
      {"a // b", {400}, "a"},
      {"a ' b", {400}, "a"},
      {"a rem b", {400}, "rem"},
      {std::string(5000, 'x') + "+", {400, '+'}, std::string(2046, 'x')},
      {std::string(5000, '1') + "+", {409, '+'}, std::string(2046, '1')},
      {"&H" + std::string(5000, '1'), {401}, "&H" + std::string(2044, '1')},
  };
  for (const auto& [line, expected, lastText] : cases) {
    Tokenizer tokenizer(line.c_str());
    std::vector<int32_t> tokens;
    for (int32_t token; (token = tokenizer.yylex()) != kTokenEnd;) tokens.push_back(token);
    EXPECT_EQ(tokens, expected) << line;
    EXPECT_EQ(tokenizer.tokenbuf(), lastText) << line;
    EXPECT_EQ(tokenizer.get_token_pos(), std::ssize(line)) << line;
  }
}

TEST(Tokenizer, TakesBackOneTokenAndTwoCharacters) {
  Tokenizer tokenizer("one c");
  tokenizer.putback_token(tokenizer.yylex());
  EXPECT_EQ(tokenizer.yylex(), kTokenIdentifier);
  EXPECT_TRUE(tokenizer.SpaceBeforeNextToken());
  // The null is ignored and x finds no room. The two that are kept come back in the order given,
  // and the space before c, which the question above has not consumed, ends the identifier at
  // "ab".
  for (char character : {'\0', 'a', 'b', 'x'}) tokenizer.putback(character);
  tokenizer.yylex();
  EXPECT_EQ(tokenizer.tokenbuf(), "ab");
}

// With eight digits after &C the last pair becomes the top byte, so 11223344 gives 0x44112233; a
// shorter literal is plain hexadecimal.
TEST(Tokenizer, GivesTheValuesOfLiterals) {
  const std::pair<const char*, int32_t> cases[] = {
      {"&H1F", 31}, {"&O17", 15}, {"&B101", 5}, {" -12", -12}, {"&C11223344", 0x44112233}, {"&C12", 0x12}};
  for (auto [text, value] : cases) EXPECT_EQ(numberValue(text), value) << text;
}

// The parsed declaration, written out again; "?" when it does not parse.
std::string Normalised(const std::string& text) {
  auto parsed = ParsePluginDeclaration(text.c_str());
  if (!parsed) return "?";
  // The prototype builders belong to ObjectMethod, so the signature is wrapped in one; isSuper
  // lies outside the signature and has to be added by hand.
  ObjectMethod method{parsed->signature};
  return UTF8Of((parsed->isSuper ? "Super." : "") + method.name + "(" + method.BuildPrototypeParams() + ")" +
                method.BuildPrototypeReturn());
}

TEST(DeclarationParser, FollowsTheGrammar) {
  // Type names come back in the library's spelling, Int32 as Integer. Text behind the return type
  // is ignored, and in the last two rows Extends and Assigns are dropped without failing the
  // parse.
  const std::pair<const char*, const char*> cases[] = {
      {"Function Count(ByRef items() As Integer, Assigns v As String) As Double",
       "Count(ByRef items() As Integer, Assigns v As String)Double"},
      {"Sub Reset", "Reset()"},
      {"sub F() as color and the rest", "F()Color"},
      {"Super.Open(x As int16, Const y As Int32, z As Date)", "Super.Open(x As Int16, y As Integer, z As Date)"},
      {"F(Extends a As Object, b As Boolean = -x) As String(", "F(Extends a As Object, b As Boolean=False)String()"},
      {"F(Extends a As Ptr, Extends b As OSType)", "F(a As Ptr, b As OSType)"},
      {"F(Assigns a As Single, b As Currency)", "F(a As Single, b As Currency)"},
  };
  for (auto [text, expected] : cases) EXPECT_EQ(Normalised(text), expected);

  // A parameter list has to be closed, unlike the bracket after an array's return type, which may
  // stay open as in "As String(" above.
  for (auto text :
       {"", "Function Next() As Integer", "Super F", "Shared Sub F", "F(x As Frob)", "F As Frob", "F As 1",
        "F(x As Byte)", "F(x)", "F(x( As Integer)", "F(x As Integer,)", "F(x As Integer", "F(x As Integer =)",
        "F(Optional x As Integer)", "F(ParamArray x As Integer)", "F(Assigns ByRef x As Integer)"}) {
    EXPECT_EQ(Normalised(text), "?") << text;
  }
}

TEST(DeclarationParser, KeepsTheTextsAsWritten) {
  auto parsed = ParsePluginDeclaration("F( a as  int32, b As String = \"x)\"  ) As  STRING (");
  // The bracket inside the string literal does not end the parameters, and their spaces are kept.
  // The return type keeps its case but loses its space and gains the closing bracket.
  EXPECT_EQ(parsed->parameterText.Bytes(), " a as  int32, b As String = \"x)\"");
  EXPECT_EQ(parsed->returnTypeText.Bytes(), "STRING()");
}

TEST(DeclarationParser, TakesAtMost32Parameters) {
  std::string text = "F(p As Integer";
  // One parameter is there already, so the loop adds 31 to reach 32, and the last line tries the
  // 33rd.
  for (int count = 1; count < 32; ++count) text += ", p As Integer";
  EXPECT_NE(Normalised(text + ")"), "?");
  EXPECT_EQ(Normalised(text + ", p As Integer)"), "?");
}

TEST(DeclarationParser, SurvivesGarbage) {
  const std::string sound = "Function F(Extends a() As Date, ByRef b As Integer = -&h1, c As String = \"x\") As Int8(";
  std::mt19937 random(11);
  int parsed = 0;
  for (int round = 0; round < 20'000; ++round) {
    std::string text = sound;
    // Counting down to zero inclusive makes one to four patches.
    for (int damage = random() % 4; damage >= 0; --damage) {
      size_t place = random() % (text.size() + 1);
      // Half of the patches are slices of the sound text, which keep many results parseable. The
      // others repeat one byte, now and then 3000 times, which is more than the tokenizer's text
      // holds. A zero byte cuts the declaration short, since the parser takes a C string.
      std::string patch = random() % 2 ? sound.substr(random() % sound.size(), random() % 20)
                                       : std::string(random() % 50 ? 1 : 3000, random() % 256);
      text.replace(place, random() % 8, patch);
    }
    parsed += Normalised(text) != "?";
  }
  EXPECT_GT(parsed, 1000) << "the damage is too heavy to reach the later steps";
}

}  // namespace
}  // namespace duzevu
