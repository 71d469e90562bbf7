// Whole programs and their threads, with the handlers that a compiler puts around them.

#pragma once

#include <functional>

#include "duzevu/application.h"
#include "duzevu/threads.h"
#include "host/host.h"

namespace duzevu::host {

// The Run event. Its result is the exit status, unless it quits.
using RunHandler = std::function<int32_t(RuntimeArray* arguments)>;
// Sees the application object before it runs, to handle its other events.
using Preparation = std::function<void(RuntimeObject* app)>;

// All that a program's main does: start the library, run the application, shut down, and return the exit status.
int RunConsoleProgram(const RunHandler& run, const Preparation& prepare = nullptr);
// A service becomes a daemon before Run, unless it handles DontDaemonize.
int RunServiceProgram(const RunHandler& run, const Preparation& prepare = nullptr);

// Makes and registers an object of the program's own subclass of ConsoleApplication or ServiceApplication.
Owned<> NewApplication(bool isService, const RunHandler& run);

// A Thread whose Run event is the body. ThreadEndException ends the thread, and any other exception the program; as in
// Try, the body must leave by itself after a call that raises.
Owned<ThreadObject> NewThread(std::function<void()> body);
// The same, and running. It may have had its first turn already.
Owned<ThreadObject> StartThread(std::function<void()> body);

}  // namespace duzevu::host
