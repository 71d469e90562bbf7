// Four routines for the path-based file items: escaping for a shell, running a shell command, and opening and closing
// a shared library by a loose name.

#pragma once

#include "text/string.h"

namespace duzevu {

struct UnixHelper {
  // A backslash before each byte of the text that is one of `characters`; a zero byte in the text ends it.
  static string EscapeString(const string& text, const string& characters);
  // Runs the command with bash on the program's standard input and gives what it printed on either stream, when asked
  // to. Its exit status is not told. A command that its encoding cannot read whole does not run.
  static string ExecuteShell(const string& command, bool collectOutput);
  // Tries the name, the name with ".so", its links, and then the paths that the loader's cache lists for it. Null when
  // none opens, or for a name that its encoding cannot read whole.
  static void* LoadLibrary(const string& name);
  static int FreeLibrary(void* library);
};

}  // namespace duzevu
