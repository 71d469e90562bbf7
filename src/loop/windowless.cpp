/*
 * Stands in for the desktop in a console program. Three file variables hold what callers may set:
 * the application state, the fore layer and whether a drop was ever deferred. Control lookups are
 * real and build on each other, from the array item through the counted reference to the plain
 * fetch. The modifier, digit and highlight colour functions compute their answers, while most
 * window, menu and colour calls return a constant or do nothing.
 */
#include "loop/windowless.h"

#include <cmath>
#include <string>

#include "core/objects/ref.h"
#include "platform/devices/standard_streams.h"
#include "platform/pictures/highlight_color.h"

namespace duzevu {
namespace {

constexpr int32_t kBlack = 0x000000, kGrey = 0x808080;

ApplicationState sApplicationState = ApplicationState::kLaunched;
intptr_t sForeLayer = 0;
bool sHasDeferredDrop = false;

}  // namespace

void SetApplicationState(ApplicationState state) { sApplicationState = state; }

ApplicationState GetApplicationState() { return sApplicationState; }

void SetForeLayer(intptr_t layer) { sForeLayer = layer; }

intptr_t GetForeLayer() { return sForeLayer; }

// Only the fact is kept, not the view or the items, and nothing here resets it.
void AddDeferredDrop(SubPane*, RuntimeObject*, RuntimeObject*) { sHasDeferredDrop = true; }

bool HasDeferredDrop() { return sHasDeferredDrop; }

// CurrentModifierKeys gives 0 here, so this is true only when none of the four keys is asked for.
// Other bits in `modifiers` are masked off first and cannot make it fail.
bool ModifierKeysDown(uint16_t modifiers) {
  uint16_t wanted = modifiers & (kCommandModifier | kShiftModifier | kOptionModifier | kControlModifier);
  return (CurrentModifierKeys() & wanted) == wanted;
}

bool IsOurCopyClick(uint16_t modifiers) {
  // Command is in the mask but not in the expected value, so holding it as well makes this false.
  // Control is left out of the mask and makes no difference.
  return (modifiers & (kCommandModifier | kShiftModifier | kOptionModifier)) == (kShiftModifier | kOptionModifier);
}

// The period may come as the character or in the high byte of the key code: 0x2E00 >> 8 is 0x2E,
// which is '.'.
bool IsCommandStop(uint8_t character, uint16_t keyCode, uint16_t) { return character == '.' || keyCode >> 8 == '.'; }

int32_t NumDigits(double value) {
  // Infinity would keep the loop below running for ever, since the limit itself ends up infinite
  // and still compares equal.
  if (!std::isfinite(value)) return 0;
  int32_t digits = 0;
  // For 999 the limits 1, 10 and 100 count and 1000 stops it, giving 3; 1000 gives 4, -42 gives 2
  // and 0.5 gives 0.
  for (double limit = 1; std::abs(value) >= limit; limit *= 10) ++digits;
  return digits;
}

}  // namespace duzevu

using namespace duzevu;

void RuntimeShowAsWindow() {}
void RuntimeShowWindow() {}
void RuntimeHideWindow() {}
void RuntimeCloseWindow() {}
void RuntimeShowModal() {}
int32_t RuntimeThreed() { return 0; }
int32_t getWindowCount() { return 0; }
RuntimeObject* getWindow(int32_t) { return nullptr; }

RuntimeObject* RuntimeControlFetch(WindowObject* window, stringStorage* name) {
  // A null window, a window without a control table and an unknown name all give null.
  RuntimeObject** control = window && window->controls ? window->controls->GetEntry(name) : nullptr;
  return control ? *control : nullptr;
}

RuntimeObject* RuntimeControlReference(WindowObject* window, stringStorage* name) {
  return Retained(RuntimeControlFetch(window, name));
}

RuntimeObject* RuntimeControlArrayItemReference(WindowObject* window, stringStorage* name, int32_t index) {
  // Index 2 of "Button" is looked up as "Button$2".
  return RuntimeControlReference(window, (string(name) + "$" + std::to_string(index).c_str()).get());
}

void EnableMenus() {}
int32_t enableMenuItems() { return GetModalWindow() != nullptr; }
int32_t HandleMenu(int32_t, int32_t) { return 0; }
RuntimeObject* RuntimeMenuReference() { return nullptr; }
RuntimeObject* AppMenuBarGetter() { return nullptr; }
void AppMenuBarSetter() {}
RuntimeObject* RuntimeMenuArrayReference() { Fatal("0"); }
RuntimeObject* RuntimeCloneMenu() { Fatal("0"); }

int32_t getFrameColor() { return kBlack; }
int32_t getFillColor() { return kBlack; }
int32_t getTextColor() { return kBlack; }
int32_t getLightTingeColor() { return kBlack; }
int32_t getDarkTingeColor() { return kBlack; }
int32_t getLightBevelColor() { return kBlack; }
int32_t getDarkBevelColor() { return kBlack; }
int32_t GetDisabledTextColor() { return kGrey; }

int32_t getHilightColor() {
  constexpr int32_t kToEightBits = 257;
  auto [red, green, blue] = GetSystemHighlightColor();
  // Dividing by 257 takes 65535 to exactly 255 and 32896 to 128. Division binds tighter than the
  // shifts, and those tighter than `|`, so red lands in bits 16 to 23, green in 8 to 15 and blue
  // in the lowest eight.
  return red / kToEightBits << 16 | green / kToEightBits << 8 | blue / kToEightBits;
}

void RuntimeBeep() { RingTerminalBell(); }
uint8_t IsCMMClick() { return gCMMClick; }
void GlobalShowURL(stringStorage*) {}
void CarbonDebug(stringStorage*) {}
void appMouseCursorSetter() {}
void ApplicationDoSingleEvent() {}
RuntimeObject* getAppleEventTarget() { return nullptr; }
RuntimeObject* newAppleEventTarget() { return nullptr; }
