#include <random>

#include "duzevu/string_functions.h"
#include "styled_text/style_runs.h"
#include "styled_text/styled_text_classes.h"
#include "support/testing.h"

namespace duzevu {
namespace {

using Bounds = std::pair<int32_t, int32_t>;

constexpr TextEncoding kShiftJIS = 0x0A01, kISO2022JP = 2080, kUTF7 = CreateTextEncoding(kEncodingUTF16, 0, 1);

class StyledText : public testing::Test {
 protected:
  void Assign(std::string_view utf8, TextEncoding encoding = kEncodingUTF8) {
    StyledTextSetter(text, Text(utf8, encoding).get());
  }

  static Ref<StyleRunData> NewRun(const string& content, bool bold = false) {
    auto run = NewInstance<StyleRunData>(StyleRunClass());
    StyleRunKXConstructor(run.get(), content.get());
    run->bold = bold;
    return run;
  }

  // The runs' texts, the bold ones between stars.
  std::vector<std::string> Runs() {
    std::vector<std::string> runs;
    for (int32_t i = 0, count = StyledTextRunCountGetter(text); i < count; ++i) {
      auto run = Adopt(StyledTextRunGetter(text, i));
      runs.push_back(run->bold ? "*" + UTF8Of(run->text) + "*" : UTF8Of(run->text));
    }
    return runs;
  }

  Bounds Paragraph(int32_t index) {
    auto paragraph = Adopt(StyledTextParagraphGetter(text, index));
    return {paragraph->start, RangeEndPosGetter(paragraph.get())};
  }

  void EditAgainstAModel(TextEncoding encoding, std::span<const std::vector<std::string>> pieces);

  ObjectLeakCheck leaks;
  Ref<StyledTextData> owner = NewInstance<StyledTextData>(StyledTextClass());
  StyledTextData* text = owner.get();
};

TEST_F(StyledText, RangesAtAndBeyondTheEdges) {
  EXPECT_THAT(Runs(), ElementsAre(""));
  EXPECT_FALSE(StyledTextParagraphGetter(text, 0));
  Assign("0123456789");
  for (auto [start, length] : {Bounds{11, 1}, {-1, 5}, {2, -1}, {INT32_MAX, INT32_MAX}, {4, 0}}) {
    StyledTextSetBold(text, start, length, true);
    EXPECT_THAT(Runs(), ElementsAre("0123456789")) << start << "+" << length;
  }
  StyledTextSetBold(text, 10, 0, true);
  EXPECT_THAT(Runs(), ElementsAre("0123456789", "**"));
  AppendStyledTextRun(text, NewRun("x").get());
  EXPECT_THAT(Runs(), ElementsAre("0123456789x"));
  StyledTextSetBold(text, 8, INT32_MAX, true);
  StyledTextSetBold(text, 9, 1, 2);
  EXPECT_THAT(Runs(), ElementsAre("01234567", "*8*", "9", "*x*"));
  EXPECT_FALSE(StyledTextGetBold(text, 12, 1));
}

TEST_F(StyledText, MixedRangesHaveTheirOwnAnswers) {
  Assign("abcd");
  StyledTextSetFont(text, 0, 1, string("Serif").get());
  StyledTextSetFont(text, 1, 1, string("SERIF").get());
  EXPECT_THAT(Runs(), ElementsAre("ab", "cd"));
  StyledTextSetSize(text, 0, 2, 10.5);
  StyledTextSetColor(text, 0, 2, 0x102030);
  StyledTextSetUnderline(text, 2, 2, true);
  auto read = [&](int32_t length) {
    return std::tuple(TakeText(StyledTextGetFont(text, 0, length)), StyledTextGetSize(text, 0, length),
                      StyledTextGetColor(text, 0, length), StyledTextGetUnderline(text, 0, length));
  };
  EXPECT_EQ(read(2), std::tuple("Serif", 10.5f, 0x102030u, 0));
  EXPECT_EQ(read(3), std::tuple("", -1.0f, 0xFFFFFFFF, 1));
}

TEST_F(StyledText, RunsAreCopiedAndIndexesChecked) {
  Assign("a");
  auto run = NewRun("b", true);
  InsertStyledTextRun(text, run.get(), 1);
  for (int32_t index : {-1, 3}) {
    EXPECT_EQ(Raised([&] { InsertStyledTextRun(text, run.get(), index); }), "OutOfBoundsException");
  }
  for (int32_t index : {-1, 2}) {
    EXPECT_EQ(Raised([&] { RemoveStyledTextRun(text, index); }), "OutOfBoundsException");
    EXPECT_EQ(Raised([&] { TextRangeGetter(text, index); }), "OutOfBoundsException");
    EXPECT_EQ(Raised([&] { StyledTextRunGetter(text, index); }), "OutOfBoundsException");
  }
  EXPECT_EQ(Raised([&] { AppendStyledTextRun(text, nullptr); }), "NilObjectException");
  StyleRunKXDestructor(run.get());
  EXPECT_THAT(Runs(), ElementsAre("a", "*b*"));

  RemoveStyledTextRun(text, 0);
  RemoveStyledTextRun(text, 0);
  StyledTextSetBold(text, 0, 1, true);
  EXPECT_THAT(Runs(), ElementsAre());
  EXPECT_EQ(TakeText(StyledTextGetter(text)), "");
}

TEST_F(StyledText, FindsParagraphsInEveryEncoding) {
  struct {
    const char* content;
    int32_t count, index;
    Bounds bounds;
  } cases[] = {
      {"ab\rcd", 2, 0, {0, 2}},        {"ab\rcd", 2, 1, {3, 5}},   {"ab\rcd", 2, INT32_MAX, {3, 5}},
      {"ab\rcd", 2, -1, {0, 0}},       {"ab\r\rcd", 2, 1, {4, 6}}, {"ab\r", 1, 1, {0, 2}},
      {"ab\r\n", 1, 1, {0, 2}},        {"ab\r\r", 1, 1, {0, 3}},   {"\r\rab", 2, 0, {0, 1}},
      {"\r\n\r\nab", 2, 0, {0, 2}},    {"\r", 1, 1, {0, 1}},       {"éé\r\nü\nc", 3, 1, {4, 5}},
      {"日本\r\nあ\nc", 3, 1, {4, 5}},
  };
  // EBCDIC's line feed is not the ASCII byte, and in ISO-2022-JP and UTF-7 a character may take several bytes.
  const TextEncoding encodings[] = {kEncodingUTF8, kEncodingUTF16, kEncodingUTF32BE, kEncodingMacRoman, 3074,
                                    kISO2022JP,    kUTF7};
  for (TextEncoding encoding : encodings) {
    for (auto [content, count, index, bounds] : cases) {
      SCOPED_TRACE(testing::PrintToString(std::tuple(content, index, encoding)));
      Assign(content, encoding);
      EXPECT_EQ(StyledTextParagraphCountGetter(text), count);
      EXPECT_EQ(Paragraph(index), bounds);
    }
  }
}

TEST_F(StyledText, PositionsFollowAMergeThatRecountsTheText) {
  Assign("😀\n", kEncodingUTF16);
  AppendStyledTextRun(text, NewRun(Text("😀é"), true).get());
  EXPECT_EQ(Paragraph(1), Bounds(3, 5));
  StyledTextSetBold(text, 0, 5, false);
  int32_t length = StringDBCSLen(string::Adopt(StyledTextGetter(text)).get());
  EXPECT_NE(length, 5);
  EXPECT_EQ(Paragraph(1).second, length);
}

// The model: one style for each character.
struct Cell {
  std::string character;
  std::tuple<bool, uint32_t, int32_t> style;  // bold, colour, alignment
};

// The text never starts with a line ending, so its paragraphs are the stretches without one.
std::vector<Bounds> ParagraphsOf(const std::vector<Cell>& cells) {
  std::vector<Bounds> paragraphs;
  for (int32_t i = 0; i < std::ssize(cells); ++i) {
    if (cells[i].character == "\r" || cells[i].character == "\n") continue;
    if (paragraphs.empty() || paragraphs.back().second != i) paragraphs.push_back({i, i});
    ++paragraphs.back().second;
  }
  return paragraphs;
}

std::vector<Bounds> RunsOf(const std::vector<Cell>& cells) {
  std::vector<Bounds> runs;
  for (int32_t i = 0; i < std::ssize(cells); ++i) {
    if (i == 0 || cells[i].style != cells[i - 1].style) runs.push_back({i, i});
    ++runs.back().second;
  }
  return runs;
}

// Each run's text is in the encoding, and the pieces are what it can hold.
void StyledText::EditAgainstAModel(TextEncoding encoding, std::span<const std::vector<std::string>> pieces) {
  SCOPED_TRACE(encoding);
  std::mt19937 random(14);
  auto below = [&](size_t limit) { return static_cast<int32_t>(random() % limit); };
  std::vector<Cell> cells = {{"S"}};
  Assign("S", encoding);

  for (int step = 0; step < 1500; ++step) {
    SCOPED_TRACE(step);
    std::vector<Bounds> runs = RunsOf(cells), paragraphs = ParagraphsOf(cells);
    if (int32_t choice = below(5); choice == 0 || cells.size() < 30) {
      int32_t index = 1 + below(runs.size()), at = runs[index - 1].second;
      bool bold = below(2);
      std::string content;
      for (const std::string& character : pieces[below(pieces.size())]) {
        content += character;
        cells.insert(cells.begin() + at++, {character, {bold, 0, 0}});
      }
      InsertStyledTextRun(text, NewRun(Text(content, encoding), bold).get(), index);
    } else if (choice == 1 && runs.size() > 1) {
      int32_t index = 1 + below(runs.size() - 1);
      cells.erase(cells.begin() + runs[index].first, cells.begin() + runs[index].second);
      RemoveStyledTextRun(text, index);
    } else if (choice == 2) {
      int32_t index = below(paragraphs.size()), alignment = below(4);
      for (int32_t i = paragraphs[index].first; i < paragraphs[index].second; ++i) get<2>(cells[i].style) = alignment;
      StyledTextSetAlignment(text, index, alignment);
    } else {
      // Several changes in a row meet runs that are not merged yet.
      for (int32_t left = 1 + below(3); left > 0; --left) {
        int32_t start = below(cells.size()), length = below(12), value = below(2);
        bool isBold = below(2);
        for (int32_t i = start; i < start + length && i < std::ssize(cells); ++i) {
          if (isBold) get<0>(cells[i].style) = value;
          if (!isBold) get<1>(cells[i].style) = value;
        }
        isBold ? StyledTextSetBold(text, start, length, value) : StyledTextSetColor(text, start, length, value);
      }
    }

    runs = RunsOf(cells);
    ASSERT_EQ(StyledTextRunCountGetter(text), std::ssize(runs));
    std::string whole;
    for (int32_t i = 0; i < std::ssize(runs); ++i) {
      auto [start, end] = runs[i];
      auto range = Adopt(TextRangeGetter(text, i));
      ASSERT_EQ(Bounds(range->start, range->length), Bounds(start, end - start));
      ASSERT_EQ(StyledTextGetBold(text, start, end - start), get<0>(cells[start].style));
      ASSERT_EQ(StyledTextGetColor(text, start, end - start), get<1>(cells[start].style));
      for (; start < end; ++start) whole += cells[start].character;
    }
    ASSERT_EQ(TakeText(StyledTextGetter(text)), whole);
    paragraphs = ParagraphsOf(cells);
    ASSERT_EQ(StyledTextParagraphCountGetter(text), std::ssize(paragraphs));
    for (int32_t i = 0; i < std::ssize(paragraphs); ++i) {
      ASSERT_EQ(Paragraph(i), paragraphs[i]);
      ASSERT_EQ(Adopt(StyledTextParagraphGetter(text, i))->alignment, get<2>(cells[paragraphs[i].first].style));
    }
  }
}

TEST_F(StyledText, SeededEditsMatchAModel) {
  const std::vector<std::string> pieces[] = {{"a", "b", "c"}, {"é", "語"}, {"\r", "\n"}, {"😀", "\r", "\n", "z"}};
  EditAgainstAModel(kEncodingUTF8, pieces);
  // Splitting a run cuts its text by characters, also where shifts change what a byte means (ISO-2022-JP, UTF-7).
  const std::vector<std::string> japanese[] = {{"a", "b"}, {"日", "語"}, {"\r", "\n"}, {"本", "\r", "z"}};
  for (TextEncoding encoding : {TextEncoding{kEncodingUTF16}, kShiftJIS, kISO2022JP, kUTF7}) {
    EditAgainstAModel(encoding, japanese);
  }
}

TEST(StyleRuns, TellAMixedRangeFromOneThatAgrees) {
  StyledTextBaseImp store;
  store.SetText(Text("abcd"));
  store.SetBoldRange(0, 2, true);
  store.SetColorRange(0, 1, 0xFF);
  store.SetSizeRange(3, 1, 9);
  store.SetFontRange(0, 4, Text("Sans"));
  store.SetFontRange(0, 1, Text("SANS"));  // the same font, so the name stays as first written
  bool mixed = false;
  EXPECT_TRUE(store.GetBoldRange(1, 2, &mixed) && mixed);
  EXPECT_TRUE(store.GetBoldRange(0, 2, &mixed) && !mixed);
  EXPECT_TRUE(!store.GetBoldRange(2, 2, &mixed) && !mixed);
  EXPECT_EQ(store.GetColorRange(0, 2, &mixed), 0xFFFFFFFF);
  EXPECT_TRUE(mixed);
  EXPECT_EQ(store.GetSizeRange(2, 2, &mixed), -1);
  EXPECT_TRUE(mixed);
  EXPECT_EQ(store.GetSizeRange(3, 1, &mixed), 9);
  EXPECT_FALSE(mixed);
  EXPECT_EQ(UTF8Of(store.GetFontRange(0, 4, &mixed)), "Sans");
  EXPECT_FALSE(mixed);
  EXPECT_EQ(store.StyleRunCount(), 4);
}

}  // namespace
}  // namespace duzevu
