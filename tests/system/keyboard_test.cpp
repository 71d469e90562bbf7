/*
 * Checks keyboard state by writing it directly: tests set bits in the map of held keys or a mask
 * of the last event's modifiers, then compare what the query functions answer with tables of
 * expected results. The two sources are kept apart, so a test fills one and leaves the other
 * empty. Both are globals that outlive a test, so the fixture clears them when it is destroyed.
 */
#include "loop/event_queue.h"
#include "platform/devices/input_source.h"
#include "support/testing.h"
#include "system/system_module.h"

namespace duzevu {
namespace {

class Keys : public testing::Test {
 protected:
  ~Keys() override {
    gKeysDown = {};
    gLastModifiers = 0;
  }

  // The code must lie inside the map, which holds eight keys to a byte: 56 sets bit 0 of byte 7,
  // and 61 sets bit 5 of the same byte.
  static void Press(int code) { gKeysDown[code / 8] |= 1 << (code % 8); }

  Ref<RuntimeObject> keyboard_ = Adopt(getKeyboardObject());
};

TEST_F(Keys, AreDownWhenTheirBitIs) {
  Press(56);  // left Shift
  Press(61);  // right Option
  // A code may also come as the key plus one in the upper 16 bits, so 57 * 0x10000 asks about key
  // 56 again.
  struct {
    int32_t code;
    bool down;
  } cases[] = {{56, true}, {(56 + 1) * 0x10000, true}, {55, false}, {61, true}, {0xFFFF, false}, {127, false}};
  for (auto [code, down] : cases) EXPECT_EQ(keyboardAsyncKeyDown(keyboard_.get(), code), down) << code;
  EXPECT_EQ(Raised([&] { keyboardAsyncKeyDown(keyboard_.get(), -1); }), "OutOfBoundsException");

  struct {
    intptr_t mask;
    bool down;
  } modifiers[] = {{0x200, true}, {-2, true}, {0x800, true}, {0x100, false}, {-1, false}, {0x1000, false}, {3, false}};
  for (auto [mask, down] : modifiers) EXPECT_EQ(asyncModifierKeyGetter(keyboard_.get(), mask), down) << mask;
  // The argument chooses the source: true reads the held keys, false the last event's modifiers,
  // which are still 0 here.
  EXPECT_TRUE(alternateMenuShortcutKeyGetter(true));
  EXPECT_FALSE(alternateMenuShortcutKeyGetter(false));
}

TEST_F(Keys, OfTheLastEventAreItsModifiers) {
  gLastModifiers = 0x100 | 0x1000;  // Command and Control
  // One shared bit is enough: 0x300 matches through 0x100, though 0x200 is not set.
  struct {
    intptr_t mask;
    bool down;
  } cases[] = {{0x100, true}, {-1, true}, {0x1000, true}, {0x200, false}, {-2, false}, {0x300, true}};
  for (auto [mask, down] : cases) EXPECT_EQ(modifierKeyGetter(keyboard_.get(), mask), down) << mask;
  EXPECT_TRUE(menuModifierKeyGetter(false));
  EXPECT_FALSE(menuModifierKeyGetter(true));
}

TEST_F(Keys, HaveNamesAndCodes) {
  struct {
    int32_t code;
    const char* name;
  } cases[] = {{53, "Esc"}, {52, "Enter"}, {76, "Enter"}, {89, "KP7"}, {124, "Right"}, {0, ""}, {(53 + 1) << 16, ""}};
  for (auto [code, name] : cases) EXPECT_EQ(TakeText(keyboardKeyName(keyboard_.get(), code)), name) << code;

  // From 0x10000 up, the upper half less one is the code, so 0x10000 gives 0; smaller and negative
  // values pass unchanged.
  struct {
    int32_t given, code;
  } codes[] = {{0, 0}, {0xFFFF, 0xFFFF}, {0x10000, 0}, {(56 + 1) << 16, 56}, {-5, -5}};
  for (auto [given, code] : codes) EXPECT_EQ(ConvertToMacKeyCode(given), code) << given;
  EXPECT_EQ(ConvertStringToWin32KeyCode(Text("Esc").get()), 0);
}

}  // namespace
}  // namespace duzevu
