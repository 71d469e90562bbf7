// RunOSA: one compiled script, loaded into the scripting component and run, with or without parameters, for its
// result as text. Statuses are returned, never raised.

#pragma once

#include <memory>

#include "duzevu/file_records.h"
#include "platform/desktop/script_engine.h"
#include "text/string.h"

namespace duzevu {

// Statuses besides the engine's own.
inline constexpr AEStatus kNoScript = -192, kScriptNoMemory = -108;

class RunOSA {
 public:
  RunOSA();
  RunOSA(const RunOSA&) = delete;
  RunOSA& operator=(const RunOSA&) = delete;
  // Frees this runner's script and result. The component stays for the rest of the run.
  ~RunOSA();

  // The 'scpt' resource of that ID in the open resource files; nothing happens when there is none.
  void initOSA(int32_t resourceID);
  // The first 'scpt' resource of the file's resource fork, or else its data fork.
  AEStatus initOSA(const FSSpec& file);

  void runScript();
  AEStatus runScript(DescType eventClass, DescType eventID);
  // The text's bytes as stored go as the 'TEXT' direct object.
  AEStatus runScript(DescType eventClass, DescType eventID, const string& directObject);

  // The last result as 'utxt', which it then forgets; the size is 0 on failure.
  AEStatus getResultDesc(Descriptor& text, int32_t* size);
  // The result as text: "" when there is none or it has no text.
  string returnResult();

  // A script run by an 'oapp' event whose direct object lists the parameters.
  AEStatus startRunParamScript();
  AEStatus addIntegerParam(int32_t value);
  // Text in the system encoding goes as 'TEXT', other text as 'utxt'.
  AEStatus addStringParam(const string& value);
  AEStatus completeRun();

 private:
  AEStatus myInitOSA(std::string_view compiled);
  AEStatus myRunScript(DescType eventClass, DescType eventID, const Descriptor* directObject);
  // The event, as addressed to the script.
  Descriptor ScriptEvent(DescType eventClass, DescType eventID) const;
  void DisposeResult();
  AEStatus AddParameter(Descriptor value);

  static ScriptEngine* cScriptComponent;
  static int32_t cScriptCompUsers;

  Descriptor script_;
  ScriptEngine::ID scriptID_ = 0;
  ScriptEngine::ID resultID_ = 0;
  std::unique_ptr<Descriptor> pendingEvent_;
  std::unique_ptr<Descriptor> parameters_;
};

}  // namespace duzevu
