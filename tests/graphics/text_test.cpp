/*
 * Checks text drawing, line fitting and font lookup. The Text tests draw on a small canvas and
 * compare ink bounds or packed pixels, so one string in several encodings has to give the same
 * picture. The fitting tests use Typewriter, which makes a byte ten pixels wide, so that breaks
 * can be worked out by hand. The Fonts tests write small font files and then set or clear
 * GDFONTPATH, which the whole process shares, before they ask for fonts.
 */
#include <sys/stat.h>

#include "canvas.h"
#include "graphics/fonts.h"
#include "support/files.h"

namespace duzevu {
namespace {

Canvas Written(const string& text, int32_t width = 0, bool condense = false) {
  Canvas canvas(160, 24);
  RuntimeGraphicsDrawStringCondensed(canvas.g, text.get(), 2, 18, width, condense);
  return canvas;
}

TEST(Text, SystemFontDrawsTheSameFromEveryEncoding) {
  Canvas utf8 = Written(Text("Café"));
  std::vector<int32_t> ink = utf8.InkBounds();
  ASSERT_FALSE(ink.empty());
  EXPECT_NEAR(ink[3], 17, 1) << "it stands on the baseline";
  EXPECT_NEAR(ink[2] - ink[0], RuntimeGraphicsStringWidth(utf8.g, Text("Café").get()), 3);
  for (TextEncoding encoding : {kEncodingUTF16, kEncodingMacRoman}) {
    EXPECT_EQ(Written(Text("Café", encoding)).Packed(), utf8.Packed());
  }
}

TEST(Text, AmpersandsAreJustCharacters) {
  Canvas canvas = Written("&#65;");
  // libgd's own text drawing reads "&#65;" as the letter A. Ink that reaches more than three times
  // as far as that of one A shows that the five characters were drawn as they are.
  EXPECT_GT(canvas.InkBounds().at(2), 3 * Written("A").InkBounds().at(2));
  EXPECT_GT(RuntimeGraphicsStringWidth(canvas.g, Text("&amp;").get()),
            3 * RuntimeGraphicsStringWidth(canvas.g, Text("&").get()));
}

// A zero character has no glyph, and the text goes on after it.
TEST(Text, ZeroCharactersDrawNothingInEveryEncoding) {
  using namespace std::string_view_literals;
  Canvas canvas = Written("abcd");
  // The sv suffix keeps the zeros in the literals; without it a text would end at its first zero
  // byte. In the UTF-16 and UTF-32 texts, zero bytes are part of the letters as well.
  const string texts[] = {string("ab\0cd"sv, kEncodingUTF8), string("a\0b\0\0\0c\0d\0"sv, kEncodingUTF16LE),
                          string("\0\0\0a\0\0\0b\0\0\0\0\0\0\0c\0\0\0d"sv, kEncodingUTF32BE),
                          string("ab\0cd"sv, kEncodingMacRoman)};
  for (const string& text : texts) {
    EXPECT_EQ(Written(text).Packed(), canvas.Packed()) << text.Encoding();
    EXPECT_EQ(RuntimeGraphicsStringWidth(canvas.g, text.get()),
              RuntimeGraphicsStringWidth(canvas.g, Text("abcd").get()));
  }
}

TEST(Text, MeasuresFollowTheFontAndAreZeroWithoutOne) {
  Canvas canvas(1, 1);
  auto width = [&] { return RuntimeGraphicsStringWidth(canvas.g, Text("billion").get()); };
  int32_t plain = width();
  EXPECT_GT(RuntimeGraphicsTextHeight(canvas.g), RuntimeGraphicsTextAscent(canvas.g));
  GraphicsTextStyleSetter(canvas.g, kFaceBold, true);
  // Clearing italic must leave bold set, or the width would fall back to the plain one.
  GraphicsTextStyleSetter(canvas.g, kFaceItalic, false);
  EXPECT_GT(width(), plain);
  for (float size : {NAN, -3.0f, 1e30f}) {
    GraphicsTextSizeSetter(canvas.g, 0, size);
    EXPECT_EQ(width(), 0) << size;
  }
  GraphicsTextSizeSetter(canvas.g, 0, 12);
  GraphicsTextFontSetter(canvas.g, 0, Text("No Such Font").get());
  EXPECT_EQ(width(), 0);
}

TEST(Text, AWidthCutsCondensedTextAndHidesAnyOther) {
  string text = "A sentence that is long";
  // Drawing starts at x = 2, so 60 pixels end at 62, with one to spare; the lower bound fails a
  // cut that comes far too early.
  EXPECT_THAT(Written(text, 60, true).InkBounds().at(2), testing::AllOf(testing::Gt(45), testing::Le(63)));
  EXPECT_EQ(Written("Short", 60, true).Packed(), Written("Short").Packed());
  EXPECT_THAT(Written(text, 60, false).InkBounds(), ElementsAre());
}

// Every byte is ten pixels wide.
class Typewriter final : public Graphics {
 public:
  explicit Typewriter(Pane* pane) : Graphics(pane) {}
  double StringWidth(const string& text) override { return 10 * text.Length(); }
  int32_t FontAscent() override { return 8; }
  int32_t FontHeight() override { return 10; }
  void DrawString(const string& text, PixelPoint at) override {
    lines.push_back(UTF8Of(text) + "@" + std::to_string(at.y));
  }

  std::vector<std::string> lines;
};

TEST(TextFitting, BreaksAtTheLastWholeCharacterOrWordThatFits) {
  constexpr TextEncoding kShiftJIS = 0x0A01;
  // Offsets are in bytes, and the text must be narrower than the width: 70 fits in 71 but not in
  // 70. With words, the break comes after a blank, and the blanks behind a word stay on its line
  // even past the width, hence 6 for "abc \t def". Without a blank it falls back to whole
  // characters. In UTF-8 "a東京", six bytes would fit but the last character ends at seven, so the
  // break is at 4.
  const struct {
    string text;
    int32_t width;
    bool words;
    int32_t offset;
  } cases[] = {
      {"abc def", 71, true, 7},
      {"abc def", 70, false, 6},
      {"abc def", 51, true, 4},
      {"abc \t def", 31, true, 6},
      {"abcdef", 31, true, 3},
      {"abc", 0, false, 0},
      {"", -1, true, 0},
      {Text("a東京"), 61, false, 4},
      {Text("a😀b", kEncodingUTF16), 51, false, 2},
      {Text("ab cd", kEncodingUTF16), 81, true, 6},
      {Text("a東京", kShiftJIS), 41, false, 3},
  };
  Typewriter surface(nullptr);
  for (const auto& c : cases) {
    EXPECT_EQ(surface.FindSoftLineBreak(c.text, c.width, c.words), c.offset) << "case " << &c - cases;
  }
}

TEST(TextFitting, ConstrainedTextGetsAnEllipsisAndLinesTurnThePage) {
  Canvas page(100, 25);
  Typewriter surface(page.g->surface->GetPane());
  // Here a text exactly as wide as the limit does fit. At 79, four letters and the dots take 70,
  // and a fifth letter would make 80. At 30 the dots leave no room for a letter, and nothing is
  // drawn.
  for (int32_t width : {80, 79, 30}) surface.DrawConstrainedString("abcdefgh", {}, width, "...");
  EXPECT_EQ(surface.State().textFace, 0);
  for (const char* line : {"one", "two", "three"}) surface.WriteLine(line, 0, 0);
  // The first baselines are 8 and 18; a third line would end at 30, below the page's 25, so it
  // starts the next page at 8.
  EXPECT_THAT(surface.lines, ElementsAre("abcdefgh@0", "abcd...@0", "one@8", "two@18", "three@8"));
}

// The platforms of a name record, with the encoding that each one's names are written in here.
enum Platform { kUnicode = 0x0000'0000, kMacRoman = 0x0001'0000, kMacJapanese = 0x0001'0001, kWindows = 0x0003'0001 };

// A font file with nothing but a naming table: a family name, an empty full name and then the true one.
std::string Font(std::string_view name, std::string_view version = "\0\1\0\0"sv, Platform platform = kMacRoman) {
  auto words = [](std::initializer_list<size_t> values) {
    std::string bytes;
    for (size_t value : values) bytes += {static_cast<char>(value >> 8), static_cast<char>(value)};
    return bytes;
  };
  // A Platform value holds the platform's number in its upper 16 bits and the encoding's in the
  // lower.
  size_t id = platform >> 16, encoding = platform & 0xFFFF;
  // The file header takes 12 bytes and its one table entry 16, so the naming table starts at 28.
  // The strings start 6 + 3 × 12 = 42 bytes into that table. The family record covers just the
  // first byte of the name and the first full name is empty, so a reader has to go on to the third
  // record.
  return std::string(version) + words({1, 0, 0, 0}) + "name" + words({0, 0, 0, 28, 0, 0}) + words({0, 3, 42}) +
         words({id, encoding, 0, 1, 1, 0}) + words({id, encoding, 0, 4, 0, 0}) +
         words({id, encoding, 0, 4, name.size(), 0}) + std::string(name);
}

TEST(Fonts, GdFontPathIsOneFlatFolderOfSoundFonts) {
  TemporaryFolder folder;
  WriteWholeFile(folder / "a.TTF", Font("\0C\0a\0f\0\xE9"sv, "\0\1\0\0"sv, kUnicode));
  WriteWholeFile(folder / "b.otf", Font("Open", "OTTO"));
  WriteWholeFile(folder / "c.ttf", Font("Old", "true"));
  WriteWholeFile(folder / "d.txt", Font("Misnamed"));
  WriteWholeFile(folder / "sub/e.ttf", Font("Below"));
  // An ordinary open of a pipe for reading waits for a writer, so the search must pass it by or it
  // would hang.
  mkfifo((folder / "pipe.ttf").c_str(), 0600);
  std::string whole = Font("Cut");
  // These 73 files hold the beginnings of a sound font, from nothing up to one byte short of the
  // whole.
  for (size_t length = 0; length < whole.size(); ++length) {
    WriteWholeFile(folder / (std::to_string(length) + ".ttf"), whole.substr(0, length));
  }
  setenv("GDFONTPATH", folder.Path().c_str(), true);

  // The lookup ignores case and compares characters, not bytes: the file holds its name in UTF-16
  // and the question comes in Mac Roman.
  EXPECT_EQ(UTF8Of(GetFileFromFontName(Text("CAFé", kEncodingMacRoman))), folder / "a.TTF");
  ASSERT_EQ(getFontCount(), 2);
  EXPECT_EQ(TakeText(getFontName(0)), "Café");
  for (int32_t index : {-1, 2}) EXPECT_EQ(Raised([&] { getFontName(index); }), "OutOfBoundsException");
}

// Unicode and Windows records are UTF-16 whatever their first character, and Mac Roman ones are Mac Roman; a name of
// another Mac script keeps its bytes.
TEST(Fonts, NamesAreReadInTheEncodingOfTheirRecord) {
  const struct {
    std::string_view stored;
    Platform platform;
    const char* name;
  } cases[] = {
      {"\x9E\xD1\x4F\x53"sv, kWindows, "黑体"},      {"\x01\x00\0b"sv, kUnicode, "Āb"},
      {"\0S\0o\0n\0g"sv, kWindows, "Song"},          {"Caf\x8E Sans"sv, kMacRoman, "Café Sans"},
      {"\x93\x8C\x8B\x9E"sv, kMacJapanese, nullptr},
  };
  TemporaryFolder folder;
  for (const auto& c : cases)
    WriteWholeFile(folder / (std::to_string(&c - cases) + ".ttf"), Font(c.stored, "\0\1\0\0"sv, c.platform));
  setenv("GDFONTPATH", folder.Path().c_str(), true);
  ASSERT_EQ(getFontCount(), std::ssize(cases));
  for (int32_t index = 0; index < std::ssize(cases); ++index) {
    string name = string::Adopt(getFontName(index));
    if (!cases[index].name) {
      EXPECT_EQ(name.Bytes(), cases[index].stored);
      continue;
    }
    EXPECT_EQ(UTF8Of(name), cases[index].name);
    EXPECT_EQ(UTF8Of(GetFileFromFontName(Text(cases[index].name, kEncodingUTF16))),
              folder / (std::to_string(index) + ".ttf"));
  }
}

// Counts that claim more than the file holds: the records that it does hold are read, up to the end of the file.
TEST(Fonts, CountsBeyondTheEndOfTheFileKeepWhatItHolds) {
  TemporaryFolder folder;
  for (const char* name : {"font_name_count_too_large.ttf", "font_table_count_too_large.ttf"}) {
    WriteWholeFile(folder / name, HostileInput(name));
  }
  setenv("GDFONTPATH", folder.Path().c_str(), true);
  ASSERT_EQ(getFontCount(), 2);
  EXPECT_EQ(TakeText(getFontName(0)), "Counted");
  EXPECT_EQ(TakeText(getFontName(1)), "Tabled");
}

TEST(Fonts, StyleChoosesAmongTheUsersFiles) {
  // Unlike the folder in GDFONTPATH, the user's font folder is searched in its subfolders too.
  std::filesystem::path folder = std::filesystem::path(getenv("HOME")) / ".local/share/fonts/mine";
  for (std::string name : {"Arial", "Arial-Bold", "Arial Italic", "Lean-Slanted"}) {
    WriteWholeFile(folder / (name + ".ttf"), Font(name));
  }
  unsetenv("GDFONTPATH");
  // The name "system" leads to Arial in any case of letters. Without a bold italic file, bold wins
  // over italic. "Slanted" counts as italic. Where no file suits, as for a bold Lean, the name
  // itself comes back.
  const std::tuple<const char*, bool, bool, std::string> cases[] = {{"system", false, false, folder / "Arial.ttf"},
                                                                    {"System", true, true, folder / "Arial-Bold.ttf"},
                                                                    {"Arial", false, true, folder / "Arial Italic.ttf"},
                                                                    {"Lean", true, true, folder / "Lean-Slanted.ttf"},
                                                                    {"Lean", true, false, "Lean"}};
  for (auto [name, bold, italic, file] : cases) EXPECT_EQ(UTF8Of(ChooseFontFile(name, bold, italic)), file);
}

}  // namespace
}  // namespace duzevu
