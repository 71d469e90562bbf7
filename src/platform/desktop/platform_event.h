// An event of the desktop: a class, a kind, a time, and parameters that each have a four-character name and type.

#pragma once

#include <map>
#include <string>

#include "platform/devices/input_source.h"
#include "platform/pictures/region.h"

namespace duzevu {

// Counted by hand, because events travel as plain pointers in each other's parameters. TCarbonEvent holds one.
struct PlatformEvent {
  struct Parameter {
    uint32_t type;
    std::string bytes;
  };

  void Retain() { ++referenceCount; }
  void Release() {
    if (--referenceCount == 0) delete this;
  }

  uint32_t eventClass;
  uint32_t kind;
  double time;  // in seconds since the system started
  std::map<uint32_t, Parameter> parameters;
  int32_t referenceCount = 1;
};

inline constexpr int32_t kEventParameterNotFound = -9870;

// A text-input event has its UTF-16 text and the keyboard event behind it, which has the modifiers and the key code.
inline constexpr uint32_t kTextParameter = FourCharCode("tstx"), kKeyboardEventParameter = FourCharCode("tske");
inline constexpr uint32_t kModifiersParameter = FourCharCode("kmod"), kKeyCodeParameter = FourCharCode("kcod");
inline constexpr uint32_t kUnicodeTextType = FourCharCode("utxt"), kAnyParameterType = FourCharCode("****");

// ---- What parameters hold. A pointer among them is borrowed. ----

using EventRef = PlatformEvent*;
using WindowRef = struct PlatformWindow*;
using ControlRef = struct PlatformControl*;
using MenuRef = struct PlatformMenu*;

struct CGPoint {
  float x, y;
};

struct CGSize {
  float width, height;
};

struct CGRect {
  CGPoint origin;
  CGSize size;
};

#pragma pack(push, 2)
struct HICommand {
  uint32_t attributes;
  uint32_t commandID;
  MenuRef menu;
  uint16_t menuItemIndex;
};
#pragma pack(pop)

// The type under which a value is stored; 0 for a value that has none.
template <class Value>
inline constexpr uint32_t kParameterType = 0;

#define PARAMETER_TYPE(Value, code) \
  template <>                       \
  inline constexpr uint32_t kParameterType<Value> = FourCharCode(code)

PARAMETER_TYPE(bool, "bool");
PARAMETER_TYPE(uint8_t, "bool");
PARAMETER_TYPE(int16_t, "cprt");
PARAMETER_TYPE(uint32_t, "magn");
PARAMETER_TYPE(Point, "QDpt");
PARAMETER_TYPE(Rect, "qdrt");
PARAMETER_TYPE(CGPoint, "hipt");
PARAMETER_TYPE(CGRect, "hirc");
PARAMETER_TYPE(CGSize, "hisz");
PARAMETER_TYPE(HICommand, "hcmd");
PARAMETER_TYPE(Region*, "rgnh");
PARAMETER_TYPE(WindowRef, "wind");
PARAMETER_TYPE(ControlRef, "ctrl");
PARAMETER_TYPE(MenuRef, "menu");
PARAMETER_TYPE(Drag*, "drag");
PARAMETER_TYPE(EventRef, "evrf");

#undef PARAMETER_TYPE

template <class Value>
concept EventParameterValue = (kParameterType<Value> != 0);

}  // namespace duzevu
