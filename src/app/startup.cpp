// Starting the library.

#include "app/tables.h"
#include "base/errors.h"
#include "base/memory.h"
#include "core/exceptions/raise.h"
#include "duzevu/program.h"

using namespace duzevu;

void RuntimeInit() {
  gExceptionState->stackTop = CurrentFrame()->caller;
  InitPurger();
}

void RunFrameworkInitialization(void (*callback)()) {
  Require(callback, "fpCallback");
  callback();
}

void RuntimeInitExternalClasses() {
  CreateApplicationClass();
  CreateControlClasses();
  CreateIntrinsicFunctions();
}
