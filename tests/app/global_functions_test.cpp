// The global functions are one ordered table: compiled programs name a row by its position.

#include <string_view>

#include "core/definitions/global_functions.h"
#include "support/testing.h"

namespace duzevu {
namespace {

// Numbers count from 1 but the lookup counts from 0, so row 229 is read at index 228. The result
// is dereferenced unchecked, so a number must lie within the table.
const PropertyMethod& Row(int32_t number) { return *GetIntrinsicFunction(number - 1); }

TEST(GlobalFunctions, TellingRowsStandInTheirPlaces) {
  // A different count ends the test here, before any row is read; the loops below rely on 229 as
  // the last row.
  ASSERT_EQ(CountIntrinsicFunctions(), 229);
  struct {
    int32_t number;
    std::string_view name;
    const char* linkName;  // null where the row's own text names none
    // Holds just the expected kExtends bit: 0 means that bit is clear, whatever other bits the
    // row's kind has.
    uint32_t kind;
  } cases[] = {
      {1, "App", "getAppObject", 0},
      {5, "_RemoteDebuggerStartup", "RemoteDebuggerStartup", 0},
      {7, "MsgBox", "VB_RuntimeMsgBox", 0},
      {8, "Quit", "KX_ApplicationQuit", 0},
      {40, "Keyboard", "getKeyboardObject", 0},
      {41, "System", "getSystemObject", 0},
      {42, "ClearFocus", "clearFocus", 0},
      {136, "Split", "StringSplit", 0},
      {162, "Print", nullptr, 0},
      {166, "stderr", nullptr, 0},
      {188, "_SetProperties", "RuntimeMassPropertySetter", 0},
      {189, "_UnhandledException", "RuntimeUnhandledException", 0},
      {194, "Mid", "StringDBCSMid2", PropertyMethod::kExtends},
      {228, "InStr", "StringExtendsInStr", PropertyMethod::kExtends},
  };
  for (auto [number, name, linkName, kind] : cases) {
    const PropertyMethod& row = Row(number);
    EXPECT_EQ(std::string_view(row.name.CString()), name) << "row " << number;
    if (linkName) {
      EXPECT_STREQ(row.function.linkName, linkName) << "row " << number;
    }
    EXPECT_EQ(row.kind & PropertyMethod::kExtends, kind) << "row " << number;
  }
  // Flags are compared whole, unlike kind, so one extra bit fails.
  for (int32_t number : {1, 162, 163, 164, 165, 166}) EXPECT_EQ(Row(number).flags, 0x804u) << "row " << number;
  // Rows 194 to 229, the table's tail, must all carry kExtends; a row added ahead of them shifts
  // this range.
  for (int32_t number = 194; number <= 229; ++number)
    EXPECT_TRUE(Row(number).kind & PropertyMethod::kExtends) << number;
}

}  // namespace
}  // namespace duzevu
