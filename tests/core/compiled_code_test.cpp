/*
 * Checks two calls that compiled programs make: the one that sorts numeric text into type 0, 1 or
 * 2, and the one that copies a structure out of an array and must leave the destination alone when
 * it raises.
 */
#include "duzevu/compiled_code.h"

#include "support/testing.h"

namespace duzevu {
namespace {

TEST(CompiledCode, ClassifiesNumericText) {
  // A row's index is the type expected of its texts. Leading zeros do not count, so 0002147483647
  // is still 1, while 2147483648, one past the largest Int32, is 2.
  const std::vector<const char*> textsOfType[] = {
      {"", ".", "-5", " 1", "1 ", ".e1", "e1", "1.2.3", "1e+-1", "&", "&hFG", "&o8", "&b2", "&x1"},
      {"12", "0002147483647", "&h", "&Hff", "&o17", "&B10"},
      {"1.5", ".5", "5.", "1e3", "1e", "1E-", "2147483648"},
  };
  // The digits are characters, which text in wider units, after shifts or in EBCDIC keeps in other bytes.
  const TextEncoding encodings[] = {kEncodingASCII, kEncodingUTF16, kEncodingUTF32BE, 2080, 3074};
  for (TextEncoding encoding : encodings) {
    for (int32_t type : {0, 1, 2}) {
      for (const char* text : textsOfType[type]) {
        EXPECT_EQ(RuntimeTypeOfNumeric(Text(text, encoding).get()), type) << text << " in " << encoding;
      }
    }
  }
}

TEST(CompiledCode, CopiesAStructureOutOfAnArrayUnlessItRaises) {
  auto array = Adopt(RuntimeCreateStructureArray(string("Triple").get(), 1, 3, 1));
  char in[] = "abc", out[] = "....";
  RuntimeDirectWriteStructureArray(array.get(), in, 1);
  EXPECT_EQ(Raised([&] { RuntimeDirectReadStructureArray(array.get(), 2, out); }), "OutOfBoundsException");
  EXPECT_STREQ(out, "....");
  RuntimeDirectReadStructureArray(array.get(), 1, out);
  EXPECT_STREQ(out, "abc.");
}

}  // namespace
}  // namespace duzevu
