#include "streams/file_types.h"

#include "duzevu/file_types.h"
#include "streams/memory_streams.h"
#include "support/testing.h"

namespace duzevu {
namespace {

constexpr uint32_t kText = FourCharCode("TEXT");

class FileTypes : public testing::Test {
 protected:
  FileTypes() {
    Register("text", "", "TEXT", ".txt;;.text");
    Register("short", "ab", "cd", ".txt");
    Register("any", "", "????", "");
  }
  ~FileTypes() override { gFileTypes->clear(); }

  static void Register(const string& name, const string& creator, const string& type, const string& extensions) {
    RuntimeRegisterFileType(name.get(), creator.get(), type.get(), extensions.get());
  }
  static std::string AllNames() {
    string names;
    int32_t count;
    GetAllFileTypes(names, count);
    return UTF8Of(names) + std::to_string(count);
  }
};

TEST_F(FileTypes, TheFirstOfTheBestNamesAFile) {
  EXPECT_EQ(UTF8Of(getFileType("a.bin", 0, kText)), "text");
  EXPECT_EQ(UTF8Of(getFileType("a.TXT", 0, 0)), "text");
  EXPECT_EQ(UTF8Of(getFileType("a.txt", 0, FourCharCode("cd  "))), "short");
  EXPECT_EQ(UTF8Of(getFileType("a.bin", 0, 0)), "any");
  RuntimeDeregisterFileType(string("SHORT").get());
  EXPECT_EQ(AllNames(), "text;any;2");
}

TEST_F(FileTypes, CodesAreMacRomanInEveryEncoding) {
  constexpr uint32_t kMusic = 0xB5646F63;  // 'µdoc' in MacRoman
  Register("music", Text("µ"), Text("µdoc"), "");
  Register("wide", Text("ab", kEncodingUTF16BE), Text("wxyz", kEncodingUTF16LE), "");
  struct {
    const char* name;
    uint32_t creator, type;
  } cases[] = {{"music", 0xB5202020, kMusic}, {"wide", FourCharCode("ab  "), FourCharCode("wxyz")}};
  for (auto [name, expectedCreator, expectedType] : cases) {
    uint32_t creator = 0, type = 0;
    ASSERT_TRUE(getMacCreatorType(name, creator, type)) << name;
    EXPECT_EQ(creator, expectedCreator) << name;
    EXPECT_EQ(type, expectedType) << name;
  }
  EXPECT_EQ(UTF8Of(getFileType("a.bin", 0, kMusic)), "music");
  EXPECT_TRUE(fileMatchesFilter("music", "a.bin", 0, kMusic));
}

TEST_F(FileTypes, ExtensionsAreListedInEveryEncoding) {
  // In ISO-2022-JP, 四 is the bytes of ";M" after a shift.
  Register("four", "", "FOUR", Text(".四;.yon", 2080));
  Register("wide", "", "WIDE", Text(".wide;.ワイド", kEncodingUTF16LE));
  struct {
    const char* file;
    const char* type;
  } cases[] = {{"a.四", "four"}, {"a.yon", "four"}, {"a.wide", "wide"}, {"a.ワイド", "wide"}, {"a.M", "any"}};
  for (auto [file, type] : cases) EXPECT_EQ(UTF8Of(getFileType(Text(file), 0, 0)), type) << file;
}

TEST_F(FileTypes, FiltersTakeNamesAndCodes) {
  EXPECT_TRUE(fileMatchesFilter(";short", "a.txt", 0, 0));
  EXPECT_TRUE(fileMatchesFilter("none;JPEG", "a", 0, FourCharCode("JPEG")));
  EXPECT_TRUE(fileMatchesFilter("????", "a", 0, 1));
  EXPECT_FALSE(fileMatchesFilter("text;short", "a.bin", 0, 0));
  EXPECT_EQ(GetFileTypesFromFilterString("any;missing;text").size(), 2u);

  string codes;
  bool anyType;
  getFileTypeList("short;JPEG;odd;JPEG;any;text", codes, anyType);
  EXPECT_EQ(codes.Bytes(), "  dcGEPJ");
  EXPECT_TRUE(anyType);
  EXPECT_EQ(StringToMacType("ab"), 0x61620000u);
  EXPECT_EQ(StringToMacType(Text("µdocs")), 0xB5646F63u);
}

TEST_F(FileTypes, OnlyAWholeTableIsLoaded) {
  auto load = [](std::string_view bytes) {
    FilePtr source;
    source.Open(bytes);
    InputStream stream(&source);
    LoadRuntimeFileTypes(stream);
    return AllNames();
  };
  EXPECT_EQ(load("\xBF\xFF\xFF\xFF\x0F\1n\0\0\0"sv), "text;short;any;3");
  EXPECT_EQ(load("\1\1n\1c\0\2.x"sv), "n;1");
  uint32_t creator, type;
  ASSERT_TRUE(getMacCreatorType("N", creator, type));
  EXPECT_EQ(creator, FourCharCode("c   "));
  EXPECT_EQ(type, kAnyFileCode);
}

TEST_F(FileTypes, ExtensionsAreAppendedWithinTheLimit) {
  constexpr TextEncoding kShiftJIS = 0xA01;
  const struct {
    string name;
    int32_t maximum;
    const char* result;  // null when the name stays
  } cases[] = {{"report.doc", 255, "report.txt"},
               {"report.TEXT", 255, nullptr},
               {".profile", 255, ".profile.txt"},
               {"longname", 8, "long.txt"},
               {"name", 3, nullptr},
               {Text("aéé"), 8, "aé.txt"},
               {Text("é"), 5, nullptr},
               {Text("東京", kShiftJIS), 7, "東.txt"}};
  for (auto [name, maximum, result] : cases) {
    std::string before = UTF8Of(name);
    EXPECT_EQ(AppendFileExtension(name, "txt;;text", "txt", maximum), result != nullptr) << before;
    EXPECT_EQ(UTF8Of(name), result ? result : before);
  }
}

}  // namespace
}  // namespace duzevu
