// The life of a program, in the order in which its entry code makes these calls.

#ifndef DUZEVU_PROGRAM_H
#define DUZEVU_PROGRAM_H

#include "duzevu/objects.h"

// The process's arguments, from the moment the library is loaded.
DUZEVU_API int32_t gArgc;
DUZEVU_API char** gArgv;
// 1 while RuntimeRun is in the Run event.
DUZEVU_API uint8_t gInMainLoop;
// 1 once anything has asked the program to quit.
DUZEVU_API uint8_t gCalledQuit;
// 1 in a debug build of the program.
DUZEVU_API uint8_t gDebugBuild;

// ---- Start-up ----

// Names the application's file, by a colon path, in place of the running executable. Call it before RuntimeInit.
DUZEVU_API void RuntimeSetApplicationPath(stringStorage* path);
// Starts the library. Handlers are looked for up to the caller's frame, so the caller must outlast the program's run.
DUZEVU_API void RuntimeInit(void);
DUZEVU_API void CocoaRuntimeInit(void);
// The step of start-up that reads the system's version.
DUZEVU_API void InitGlobals(void);
// Runs the program's own initialisation, which makes its exception classes before anything else.
DUZEVU_API void RunFrameworkInitialization(void (*callback)(void));
// Registers the built-in classes and global functions, then loads the plug-ins.
DUZEVU_API void RuntimeInitExternalClasses(void);
// Keeps the application object for the whole run. For Nil it makes a ServiceApplication or a ConsoleApplication.
DUZEVU_API void RuntimeRegisterConsoleAppObject(RuntimeObject* app, uint8_t isService);

// ---- The run and the end ----

// Raises the Run event inside the application's method "_CallFunctionWithExceptionHandling", quits with its result, and
// shuts the library down. Unless the program called Quit, an EndException reaches the caller. Only the first call acts.
DUZEVU_API void RuntimeRun(void);
// The status for the process to exit with.
DUZEVU_API int32_t RuntimeExit(void);

// Stores the exit code and stops a service. With `raiseEnd` it kills the other threads and raises EndException. Only
// the first call acts.
DUZEVU_API void ApplicationQuit(int32_t code, uint8_t raiseEnd);
// The language's Quit.
DUZEVU_API void KX_ApplicationQuit(int32_t code);
// Whether the program may quit, which it always may.
DUZEVU_API uint8_t TestApplicationQuit(void);

// ---- Exceptions that nothing catches ----

// The hook that start-up installs. It returns only for a ThreadEndException, with 1, and during shutdown.
DUZEVU_API uint8_t UnhandledExceptionFilter(RuntimeObject* exception);
// Gives the application its UnhandledException event, which is only a notice. 1 for a ThreadEndException, else 0.
DUZEVU_API uint8_t TryApplicationUnhandledException(RuntimeObject* exception);
// Ends the process: in order and with the stored exit code for an EndException, else with a report and status 1.
DUZEVU_API void UnhandledException(RuntimeObject* exception);

#endif
