#include "text/string.h"

#include <map>
#include <regex>
#include <vector>

#include "support/files.h"
#include "support/process.h"
#include "support/testing.h"

namespace duzevu {
namespace {

TEST(Strings, ServeThreeViewsFromOneBlock) {
  for (size_t length : {1, 5, 255, 300}) {
    string text(std::string(length, 'x'), kEncodingUTF8);
    EXPECT_EQ(text.PString()[0], std::min<size_t>(length, 255));
    EXPECT_EQ(std::string_view(text.CString() + length, 4), "\0\0\0\0"sv);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(text.CString()) % 2, 0u);
  }
  EXPECT_EQ(string("").get(), nullptr);
  EXPECT_EQ(string().PString(), kNullPString);
  EXPECT_DEATH(string::AllocateBuffer(UINT32_MAX), "failed assertion");
}

TEST(Strings, CopyTextsOfEveryLength) {
  std::string source;
  for (int i = 0; i < 64; ++i) source += static_cast<char>('!' + i);
  for (size_t length = 1; length <= 40; ++length) {
    std::string_view bytes = std::string_view(source).substr(length % 7, length);
    string text(bytes, kEncodingUTF8);
    EXPECT_EQ(std::string_view(text.CString(), length + 1), std::string(bytes) + '\0') << length;
  }
}

// Enough of them to fill several blocks, the longest apart, and each read as any other text. What a program does with
// its references neither frees nor changes one.
TEST(Strings, LastTheWholeRun) {
  std::string source;
  for (int i = 0; i < 3100; ++i) source += static_cast<char>('a' + i % 26);
  std::vector<std::pair<string, std::string>> texts;
  for (size_t length : {1, 2, 9, 16, 17, 255, 256, 3000}) {
    for (size_t start = 0; start < 40; ++start) {
      std::string bytes = source.substr(start, length);
      texts.emplace_back(string::Lasting(bytes), bytes);
    }
  }
  for (auto& [text, bytes] : texts) {
    ASSERT_EQ(text.Bytes(), bytes);
    EXPECT_EQ(text.Encoding(), kEncodingASCII);
    EXPECT_EQ(text.PString()[0], std::min<size_t>(bytes.size(), 255));
    EXPECT_EQ(std::string_view(text.CString() + bytes.size(), 4), "\0\0\0\0"sv);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(text.CString()) % 2, 0u);
    const stringStorage* storage = text.get();
    RuntimeUnlockString(text.ExtractStringStorage());  // the one reference that was handed out
    EXPECT_GT(storage->count, 0);
    EXPECT_EQ(BytesOf(storage), bytes);
  }
  string name = string::Lasting("Name");
  string copy = name;
  *copy.MutableChar(0) = 'G';
  EXPECT_EQ(name.Bytes(), "Name");
  EXPECT_EQ(copy.Bytes(), "Game");
  EXPECT_TRUE(string::Lasting("").IsEmpty());
}

TEST(Strings, SliceWithinTheText) {
  string text("abcde", kEncodingMacRoman);
  std::pair<string, std::string_view> cases[] = {
      {left(text, 2), "ab"},       {left(text, -1), ""},     {right(text, 2), "de"},    {right(text, 9), "abcde"},
      {mid(text, 5), ""},          {mid(text, -3), "abcde"}, {mid(text, -2, 5), "abc"}, {mid(text, 3, INT64_MAX), "de"},
      {trim(" \t a b\t "), "a b"}, {trim("  "), ""},
  };
  for (auto& [slice, bytes] : cases) EXPECT_EQ(slice.Bytes(), bytes);
  EXPECT_EQ(mid(text, 1).Encoding(), kEncodingMacRoman);
  EXPECT_EQ(left(text, 5).get(), text.get());
}

TEST(Strings, LoseTheirTagToRawBytes) {
  string text = "abc", shared = text;
  EXPECT_EQ((text + 'd').Encoding(), kEncodingASCII);
  EXPECT_EQ((text + '\xE9').Encoding(), kEncodingUnknown);
  // Where the encoding writes an ASCII character otherwise, the character is converted.
  const TextEncoding wider[] = {kEncodingUTF16, kEncodingUTF32BE, 3074, CreateTextEncoding(kEncodingUTF16, 0, 1)};
  for (TextEncoding encoding : wider) EXPECT_EQ(UTF8Of(Text("é+", encoding) + ';'), "é+;") << encoding;
  *text.MutableChar(0) = 'A';
  EXPECT_EQ(std::pair(text.Bytes(), shared.Bytes()), std::pair("Abc"sv, "abc"sv));
  EXPECT_EQ(text.Encoding(), kEncodingUnknown);

  ReportCatcher reports;
  *text.MutableChar(3) = '!';
  EXPECT_EQ(text.WString(), kNullWString);
  EXPECT_EQ(reports.Take().size(), 2u);
  EXPECT_STREQ(text.CString(), "Abc");
}

TEST(Strings, CompareTheirWholeLength) {
  auto sign = [](int order) { return (order > 0) - (order < 0); };
  auto roman = [](std::string_view bytes) { return string(bytes, kEncodingMacRoman); };
  struct {
    string a, b;
    int ignoringCase, withCase;
  } cases[] = {
      {"abc", "ABC", 0, 1},
      {"ab", "ABC", -1, 1},
      {"a", "", 1, 1},
      {roman("a\0b"sv), roman("a\0c"sv), -1, -1},
      {roman("\x8E"
             "a"),
       roman("\x83"), 1, 1},
      {Text("AB", kEncodingUTF16), Text("AC", kEncodingUTF16), -1, -1},
      {Text("\u6100", kEncodingUTF16), Text("\u4100", kEncodingUTF16), 1, 1},  // "a" and "A" as high bytes
      {Text("É", kEncodingMacRoman), Text("É", kEncodingUTF16), 0, 0},
      // Bytes that their encoding cannot read are no "?": such texts compare by their bytes.
      {Text("?"), string("\x83", 2561), -1, -1},
      // A byte that folds as an ASCII letter is none after a double-byte lead, in a shifted run or in EBCDIC: "ア" and
      // "ヂ", "袷" and "衣", "/" and a no-break space.
      {string("x\x83\x41", 2561), string("X\x83\x61", 2561), -1, 1},
      {string("x\x83\x41", 2561), string("X\x83\x41", 2561), 0, 1},
      {string("\x1B$B0A\x1B(B", 2080), string("\x1B$B0a\x1B(B", 2080), 1, -1},
      {string("\x61", 0xC01), string("\x41", 0xC01), -1, 1},
  };
  for (auto& [a, b, ignoringCase, withCase] : cases) {
    EXPECT_EQ(sign(a.Compare(b)), ignoringCase) << UTF8Of(a);
    EXPECT_EQ(sign(a.CompareWithCase(b)), withCase) << UTF8Of(a);
  }
}

TEST(Strings, MatchANameByTheirCharacters) {
  const TextEncoding encodings[] = {kEncodingASCII, kEncodingUTF16LE, kEncodingUTF32BE, kEncodingMacRoman, 0xA01,
                                    0xC01};
  for (TextEncoding encoding : encodings) {
    EXPECT_TRUE(Text("TRUE", encoding).Matches("true")) << encoding;
    EXPECT_FALSE(Text("trues", encoding).Matches("true")) << encoding;
  }
  // Text that keeps shift state may designate ASCII or JIS-Roman before and among its letters, as peers write it.
  std::pair<std::string_view, bool> shifted[] = {{"\x1B(Btrue", true},
                                                 {"\x1B(JTrue", true},
                                                 {"tr\x1B(Bue", true},
                                                 {"\x1B(Btru", false},
                                                 {"\x1B$B#t\x1B(B", false}};
  for (auto [bytes, matches] : shifted)
    EXPECT_EQ(string(bytes, 2080).Matches("true"), matches) << UTF8Of(string(bytes, 2080));
  EXPECT_TRUE(string("+AHQ-rue", CreateTextEncoding(kEncodingUTF16, 0, 1)).Matches("true"));  // UTF-7
  // Bytes that the encoding cannot read are no "?" of the name, as they are none in a comparison.
  EXPECT_FALSE(string("\x1B$B\x7F\x7F\x1B(B"sv, 2080).Matches("?"));
  EXPECT_FALSE(string("tru\x1B$B\x7F\x7F\x1B(B"sv, 2080).Matches("tru?"));
}

TEST(Strings, KeepCharactersBeyondTheBasicPlane) {
  EXPECT_EQ(UTF8Of(string::ConstructFromWString(L"a😀", 2)), "a😀");
  EXPECT_EQ(UnicodeChar(0x1F600, kEncodingUTF16BE).Bytes(), "\xD8\x3D\xDE\x00"sv);
}

// Every probe site has a semaphore, which a tracer raises to be told, and gives a tracer the object or storage, the
// class's name or the bytes, (for an object's creation and destruction, the instance size) and the count. The
// semaphores lie side by side in a section of their own, where tests raise them all as a tracer would.
TEST(Probes, AreInTheLibraryBehindSemaphores) {
  std::string sections = RunProcess({"readelf", "--section-headers", "--wide", Built("libduzevu.so")}).output;
  std::smatch probes;
  ASSERT_TRUE(std::regex_search(sections, probes,
                                std::regex(R"(\.probes\s+PROGBITS\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+))")));
  uint64_t first = std::stoull(probes[1], nullptr, 16), limit = first + std::stoull(probes[2], nullptr, 16);
  std::string notes = RunProcess({"readelf", "--notes", Built("libduzevu.so")}).output;
  std::regex site(
      R"(Provider: VIDurivoz\s+Name: (\w+)\s+Location: \S+, Base: \S+, Semaphore: (\S+)\s+Arguments: ([^\n]*))");
  std::map<std::string, int> sites;
  for (std::sregex_iterator it(notes.begin(), notes.end(), site), end; it != end; ++it) {
    std::string name = (*it)[1], arguments = std::regex_replace((*it)[3].str(), std::regex("@\\S+"), "");
    ++sites[name];
    uint64_t semaphore = std::stoull((*it)[2], nullptr, 16);
    EXPECT_TRUE(semaphore >= first && semaphore < limit) << name;
    bool sized = name == "object__create" || name == "object__destroy";
    EXPECT_EQ(arguments, sized ? "8 8 4 -4" : "8 8 -4") << name;
  }
  for (std::string subject : {"string__", "object__"}) {
    for (auto event : {"create", "lock", "unlock", "destroy"}) EXPECT_GT(sites[subject + event], 0) << subject + event;
  }
}

}  // namespace
}  // namespace duzevu
