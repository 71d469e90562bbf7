// The classes whose one instance is the program.

#pragma once

#include "duzevu/application.h"

namespace duzevu {

// Also the instance of a ServiceApplication.
struct ConsoleApplicationObject : RuntimeObject {
  int32_t exitCode;
};

ObjectDefinition* ConsoleApplicationClass();
ObjectDefinition* ServiceApplicationClass();

// Borrowed; null before there is one.
ConsoleApplicationObject* GetConsoleApplicationObject();
void SetConsoleApplicationObject(ConsoleApplicationObject* app);
// Reports when there is none to run.
bool VerifyApplicationExists();
bool IsServiceApplication(ConsoleApplicationObject* app);

// Makes a service a daemon unless it declines, then raises Run. Its result is the exit code unless the program quit.
void CallConsoleApplicationRunEvent();
// The exit code as it was when Run returned.
int32_t GetRetValForConsoleApp();

void CallConsoleApplicationUnhandledExceptionEvent(RuntimeObject* exception);
// Raises the Stop event.
void ServiceApplicationQuit(ConsoleApplicationObject* obj);

}  // namespace duzevu
