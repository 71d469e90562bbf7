// The Keyboard module: which keys and modifier keys are down, and the names of the special keys.

#include <algorithm>

#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "duzevu/exceptions.h"
#include "loop/event_queue.h"
#include "platform/devices/input_source.h"
#include "system/system_module.h"

namespace duzevu {
namespace {

constexpr int32_t kCommandKey = 0x100, kShiftKey = 0x200, kOptionKey = 0x800, kControlKey = 0x1000;
constexpr int32_t kMenuShortcutKey = -1;           // Command
constexpr int32_t kAlternateMenuShortcutKey = -2;  // Shift

constexpr int32_t kKeyCount = 128;

constexpr struct KeyNameRow {
  int32_t code;
  const char* name;
} kKeyNames[] = {
    {53, "Esc"},     {48, "Tab"},      {57, "CapsLock"},  {56, "Shift"},      {59, "Control"}, {58, "Option"},
    {55, "Command"}, {60, "Shift(R)"}, {61, "Option(R)"}, {62, "Control(R)"}, {36, "Return"},  {49, "Space"},
    {52, "Enter"},   {63, "Fn"},       {51, "Delete"},    {114, "Help"},      {115, "Home"},   {116, "PageUp"},
    {117, "Del"},    {119, "End"},     {121, "PageDown"}, {122, "F1"},        {120, "F2"},     {99, "F3"},
    {118, "F4"},     {96, "F5"},       {97, "F6"},        {98, "F7"},         {100, "F8"},     {101, "F9"},
    {109, "F10"},    {103, "F11"},     {111, "F12"},      {105, "F13"},       {107, "F14"},    {113, "F15"},
    {71, "Clear"},   {75, "KP/"},      {81, "KP="},       {67, "KP*"},        {89, "KP7"},     {91, "KP8"},
    {92, "KP9"},     {78, "KP-"},      {86, "KP4"},       {87, "KP5"},        {88, "KP6"},     {69, "KP+"},
    {83, "KP1"},     {84, "KP2"},      {85, "KP3"},       {82, "KP0"},        {65, "KP."},     {76, "Enter"},
    {126, "Up"},     {123, "Left"},    {125, "Down"},     {124, "Right"},
};

// The keys of each modifier, on the left and on the right.
constexpr struct ModifierKeys {
  int32_t mask;
  int32_t left, right;
} kModifierKeys[] = {
    {kCommandKey, 55, 55},
    {kShiftKey, 56, 60},
    {kOptionKey, 58, 61},
    {kControlKey, 59, 62},
};

bool IsKeyDown(int32_t code) { return code >= 0 && code < kKeyCount && (gKeysDown[code / 8] >> (code % 8) & 1); }

intptr_t PlainMask(intptr_t mask) {
  return mask == kMenuShortcutKey ? kCommandKey : mask == kAlternateMenuShortcutKey ? kShiftKey : mask;
}

bool IsModifierDown(intptr_t mask) {
  auto row = std::ranges::find(kModifierKeys, PlainMask(mask), &ModifierKeys::mask);
  return row != std::end(kModifierKeys) && (IsKeyDown(row->left) || IsKeyDown(row->right));
}

bool WasModifierDown(intptr_t mask) { return gLastModifiers & PlainMask(mask); }

}  // namespace

ObjectDefinition* KeyboardClass() {
  return DefineClass<RuntimeObject>("_Keyboard", [](auto& table) {
    table.Function("AsyncKeyDown", booleanType, LINK(keyboardAsyncKeyDown), Param("KeyCode", integerType));
    table.Function("KeyName", stringType, LINK(keyboardKeyName), Param("KeyCode", integerType));
    // Each modifier as it was at the last event, then as it is now.
    constexpr struct {
      const char* name;
      const char* asyncName;
      uint32_t flags;
      int32_t mask;
    } kModifierRows[] = {
        {"ShiftKey", "AsyncShiftKey", 4, kShiftKey},
        {"CommandKey", "AsyncCommandKey", 0x8004, kCommandKey},
        {"OSKey", "AsyncOSKey", 4, kCommandKey},
        {"ControlKey", "AsyncControlKey", 4, kControlKey},
        {"OptionKey", "AsyncOptionKey", 0x8004, kOptionKey},
        {"AltKey", "AsyncAltKey", 4, kOptionKey},
    };
    for (auto [name, asyncName, flags, mask] : kModifierRows) {
      table.Property(name, booleanType, LINK(modifierKeyGetter)).Flags(flags).Argument(mask);
    }
    for (auto [name, asyncName, flags, mask] : kModifierRows) {
      table.Property(asyncName, booleanType, LINK(asyncModifierKeyGetter)).Flags(flags).Argument(mask);
    }
    table.Property("MenuShortcutKey", booleanType, LINK(modifierKeyGetter)).Argument(kMenuShortcutKey);
    table.Property("AlternateMenuShortcutKey", booleanType, LINK(modifierKeyGetter))
        .Argument(kAlternateMenuShortcutKey);
    table.Property("AsyncMenuShortcutKey", booleanType, LINK(asyncModifierKeyGetter)).Argument(kMenuShortcutKey);
    table.Property("AsyncAlternateMenuShortcutKey", booleanType, LINK(asyncModifierKeyGetter))
        .Argument(kAlternateMenuShortcutKey);
  });
}

}  // namespace duzevu

using namespace duzevu;

RuntimeObject* getKeyboardObject() { return NewInstance<RuntimeObject>(KeyboardClass()).Detach(); }

int32_t ConvertToMacKeyCode(int32_t keyCode) {
  if (keyCode < 0x10000) return keyCode;
  return static_cast<uint16_t>((keyCode >> 16) - 1);
}

uint8_t keyboardAsyncKeyDown(RuntimeObject*, int32_t keyCode) {
  if (keyCode < 0) {
    RaiseOutOfBoundsException();
    return false;
  }
  return IsKeyDown(ConvertToMacKeyCode(keyCode));
}

stringStorage* keyboardKeyName(RuntimeObject*, int32_t keyCode) {
  // The code is looked up as it was given. Other keys would need a keyboard layout, which this system cannot read.
  auto row = std::ranges::find(kKeyNames, keyCode, &KeyNameRow::code);
  return row == std::end(kKeyNames) ? nullptr : string(row->name).ExtractStringStorage();
}

uint8_t modifierKeyGetter(RuntimeObject*, intptr_t mask) { return WasModifierDown(mask); }

uint8_t asyncModifierKeyGetter(RuntimeObject*, intptr_t mask) { return IsModifierDown(mask); }

uint8_t menuModifierKeyGetter(uint8_t async) {
  return async ? IsModifierDown(kMenuShortcutKey) : WasModifierDown(kMenuShortcutKey);
}

uint8_t alternateMenuShortcutKeyGetter(uint8_t async) {
  return async ? IsModifierDown(kAlternateMenuShortcutKey) : WasModifierDown(kAlternateMenuShortcutKey);
}

int32_t ConvertStringToWin32KeyCode(stringStorage*) { return 0; }
