// The scripting component that runs compiled scripts. None comes with the system here: until a program or a test
// installs one, nothing can run a script.

#pragma once

#include "platform/desktop/descriptors.h"

namespace duzevu {

// Statuses of scripting.
inline constexpr AEStatus kScriptInvalidID = -1751, kScriptingUnavailable = -1762;

// Scripts and their values are known by IDs above 0 that the engine gives out.
class ScriptEngine {
 public:
  using ID = uint32_t;
  virtual ~ScriptEngine() = default;

  // A compiled script, from a 'scpt' descriptor.
  virtual AEStatus Load(const Descriptor& script, ID& loaded) = 0;
  // Runs the script's main handler; the result is a value.
  virtual AEStatus Execute(ID script, ID& result) = 0;
  // Runs the script's handler of the event.
  virtual AEStatus ExecuteEvent(const Descriptor& event, ID script, ID& result) = 0;
  // The value as text of that type, such as 'utxt'.
  virtual AEStatus Display(ID value, DescType type, Descriptor& text) = 0;
  virtual void Dispose(ID id) = 0;
};

// The installed engine, borrowed; null when there is none.
ScriptEngine* InstalledScriptEngine();
void InstallScriptEngine(ScriptEngine* engine);

}  // namespace duzevu
