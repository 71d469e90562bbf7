// What remains of a windowed program's Application object, and of the handler that gives it the system's events.

#pragma once

#include <vector>

#include "duzevu/application.h"
#include "text/string.h"

namespace duzevu {

// Raises the Close event of gApplicationObject and drops its reference, when there is one.
void CloseApplicationObject();

struct SystemEvent {
  enum Class : uint32_t { kApplication = 0x6170706C, kKeyboard = 0x6B657962, kService = 0x73657276 };  // 'appl' ...
  enum Kind : uint32_t {
    kActivated = 1,
    kDeactivated = 2,
    kModifiersChanged = 4,
    kCopy = 1,
    kPaste = 2,
    kGetTypes = 3
  };

  uint32_t eventClass;
  uint32_t kind;
  uint16_t modifiers = 0;
  void* scrap = nullptr;  // to copy to or paste from
  // kGetTypes appends the four-character types that the focus pane can copy and paste.
  std::vector<string>* copyTypes = nullptr;
  std::vector<string>* pasteTypes = nullptr;
};

// Returns 0 or kEventNotHandled. The library has no source of such events, so only an embedder calls it.
int32_t ApplicationEventHandler(const SystemEvent& event);

}  // namespace duzevu
