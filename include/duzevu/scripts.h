// Compiled scripts that a program carries as 'scpt' resources, run through the installed scripting component. Without
// one, or without the resource, nothing runs and the functions give "".

#ifndef DUZEVU_SCRIPTS_H
#define DUZEVU_SCRIPTS_H

#include "duzevu/strings.h"

// Runs the script of that resource ID; the function also gives its result as text.
DUZEVU_API void RuntimeScriptExecute(int32_t scriptID);
DUZEVU_API stringStorage* RuntimeScriptFunction(int32_t scriptID);

// A script that takes parameters: started, given them in order, then completed, which ends the handle. A null handle
// is a fatal error.
DUZEVU_API void* RuntimeStartParamScript(int32_t scriptID);
DUZEVU_API void RuntimeAddIntegerScriptParam(void* script, int32_t value);
DUZEVU_API void RuntimeAddStringScriptParam(void* script, stringStorage* value);
DUZEVU_API void RuntimeCompleteParamScriptExecute(void* script);
DUZEVU_API stringStorage* RuntimeCompleteParamScriptFunction(void* script);

#endif
