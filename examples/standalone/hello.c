#include <duzevu/console.h>
#include <duzevu/external_strings.h>
#include <duzevu/string_functions.h>

// The App's Run event. A text that a call returns is the caller's, to give back when it is done.
int32_t Run(RuntimeObject* app, RuntimeArray* arguments) {
  (void)app, (void)arguments;
  stringStorage* greeting = StringFromCString("hello from c");
  stringStorage* titled = StringTitleCase(greeting);
  RuntimeConsolePrint(titled);
  RuntimeUnlockString(titled);
  RuntimeUnlockString(greeting);
  return 0;
}
