/*
 * Checks how runtime strings are split and joined, how the source encoding carries over to the
 * pieces, how the end-of-line object behaves as text and which function a name lookup finds.
 * Results come back as owned references, so they are adopted or taken at once, and the split tests
 * hold an ObjectLeakCheck while they do so.
 */
#include "core/arrays/arrays.h"
#include "core/definitions/global_functions.h"
#include "duzevu/string_functions.h"
#include "support/testing.h"

namespace duzevu {
namespace {

TEST(TextBindings, SplitAndJoinUseStringArrays) {
  ObjectLeakCheck leaks;
  // The delimiter matches without regard to case, so x finds the X, and a delimiter at the very
  // end leaves an empty last piece.
  auto fields = Adopt(StringSplit(Text("aXéx").get(), string("x").get()));
  EXPECT_THAT(TextsOf(fields.get()), ElementsAre("a", "é", ""));
  EXPECT_EQ(TakeText(StringJoin(fields.get(), string(", ").get())), "a, é, ");
  // With no delimiter the byte form cuts between bytes, which parts the two of é.
  EXPECT_THAT(TextsOf(Adopt(StringSplitB(Text("é").get(), nullptr)).get()), ElementsAre("\xC3", "\xA9"));
  EXPECT_EQ(ElementCount(Adopt(StringSplit(nullptr, nullptr)).get()), 0);
  EXPECT_EQ(StringJoin(nullptr, nullptr), nullptr);
}

TEST(TextBindings, SplitGivesEachPieceInTheSourceEncoding) {
  ObjectLeakCheck leaks;
  struct Case {
    const char* text;
    const char* delimiter;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"", " ", {}},
      {"word", " ", {"word"}},
      {" a  Bé ", " ", {"", "a", "", "Bé", ""}},
      {"aXéxc", "x", {"a", "é", "c"}},
      // Matches never overlap, and a longer separator is counted as it is found.
      {"1--2---3----", "--", {"1", "2", "-3", "", ""}},
      // Separators on either side of the sixteen bytes that are looked at together, and last.
      {"0123456789abcde  fghijklmnopqrs tuvwxyz ", " ", {"0123456789abcde", "", "fghijklmnopqrs", "tuvwxyz", ""}},
      {"0123456789abcdefXghijklmnopqrstuvwxyzx", "x", {"0123456789abcdef", "ghijklmnopqrstuvw", "yz", ""}},
  };
  for (TextEncoding encoding : {kEncodingUTF8, kEncodingUTF16}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(encoding));
      auto fields = Adopt(StringSplit(Text(c.text, encoding).get(), string(c.delimiter).get()));
      EXPECT_THAT(TextsOf(fields.get()), testing::ElementsAreArray(c.pieces));
      for (int32_t i = 0; i < ElementCount(fields.get()); ++i) {
        string piece = GetElement<string>(fields.get(), i);
        // Empty pieces are exempt: only a piece with text has to carry the encoding of its source.
        EXPECT_TRUE(piece.IsEmpty() || piece.Encoding() == encoding) << i;
      }
    }
  }
}

TEST(TextBindings, EndOfLineActsAsALineFeed) {
  auto endOfLine = Adopt(RuntimeGetEndOfLineObject());
  EXPECT_EQ(host::ClassNameOf(endOfLine.get()), "EndOfLine");
  EXPECT_EQ(TakeText(RuntimeEndOfLineAdd(endOfLine.get(), Text("é", kEncodingUTF16).get())), "\né");
  EXPECT_EQ(TakeText(RuntimeEndOfLineAddRight(endOfLine.get(), string("a").get())), "a\n");
  EXPECT_EQ(RuntimeEndOfLineCompare(endOfLine.get(), Text("\n", kEncodingUTF16).get()), 0);
  // A line feed is character 10 and a carriage return 13, so the object sorts first.
  EXPECT_LT(RuntimeEndOfLineCompare(endOfLine.get(), string("\r").get()), 0);
}

TEST(TextBindings, APlainFunctionIsFoundBeforeItsMethodForm) {
  const PropertyMethod* mid = GetIntrinsicFunction("mid");
  ASSERT_TRUE(mid);
  EXPECT_FALSE(mid->kind & PropertyMethod::kExtends);
}

}  // namespace
}  // namespace duzevu
