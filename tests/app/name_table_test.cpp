// The fixed rows of the name-to-code table: compiled programs and plug-ins name a row by its position.

#include <algorithm>
#include <string_view>

#include "duzevu/names.h"
#include "support/testing.h"

namespace duzevu {
namespace {

TEST(NameTable, EveryFixedRowHasItsCode) {
  // The table holds the fixed rows first, so the loop stops at kStaticRelocEntryCount and leaves
  // later positions alone.
  for (int32_t index = 0; index < kStaticRelocEntryCount; ++index) {
    const RelocEntry& row = tokentable.rows[index];
    // A null name ends the test here, because the next line prints the name as its message.
    ASSERT_TRUE(row.name) << "row " << index;
    EXPECT_TRUE(row.code) << row.name;
  }
  for (int32_t index = 0; index < kKeywordCount; ++index) EXPECT_TRUE(tokentable.keywords[index]) << index;
  EXPECT_STREQ(tokentable.keywords[49], "");
}

TEST(NameTable, TellingRowsStandInTheirPlaces) {
  struct {
    int32_t index;
    std::string_view name;
  } cases[] = {
      {0, "RuntimeReraiseException"},
      {15, "RemoteDebuggerStartup"},
      {16, "DebuggerHook"},
      {17, "DebugRuntimeInit"},
      {18, "RuntimeExit"},
      {29, "RuntimeDebuggerShutdown"},
      {151, "SwapWStringLocks"},
      {152, "SwapWStringLocks"},
      {460, "DisableAutoWaitCursor"},
      {461, "EnableAutoWaitCursor"},
      {499, "unlockPictureDescription"},
      {638, "ZADASetPropValuePtr"},
      {641, "ZADASetPropValuePString"},
      {684, "GetControlBounds"},
  };
  for (auto [index, name] : cases) EXPECT_EQ(std::string_view(tokentable.rows[index].name), name) << "row " << index;
  // Both rows bear one name, and a search by name stops at the first, so the two positions must
  // lead to the same code.
  EXPECT_EQ(tokentable.rows[151].code, tokentable.rows[152].code);
}

// The word of a plug-in call: convention 5, then two bits for the result's size and two for each parameter's.
TEST(NameTable, PluginRowsTellTheirCallingConvention) {
  struct {
    std::string_view name;
    // The word is read from its low end. 0xC5 is 11 00 0101 in binary: convention 5, 00 for the
    // result and 11 for one parameter. 0xF5 has 11 for the result too, and 0x15 has 01 for a
    // result and no parameter.
    uint32_t word;
  } cases[] = {
      {"RegisterPluginVersion", 0xC5},     {"KRVXinRuntime", 0x15},
      {"StringGetCString", 0xF5},          {"ZADABuildString", 0x3F5},
      {"RuntimeGraphicsDrawLine", 0xFFC5}, {"RuntimeReraiseException", 0},
  };
  for (auto [name, word] : cases) {
    auto row = std::ranges::find(tokentable.rows, tokentable.rows + kStaticRelocEntryCount, name,
                                 [](const RelocEntry& entry) { return std::string_view(entry.name); });
    // The row is read next, so a name that was not found must end the test first.
    ASSERT_NE(row, tokentable.rows + kStaticRelocEntryCount) << name;
    EXPECT_EQ(row->callingConvention, word) << name;
  }
}

}  // namespace
}  // namespace duzevu
