// A whole plug-in of the interface version VERSION, which tries to register one thing of each kind. Each has the
// version at the end of its name, and each function returns it.

#pragma once

#include "test_plugin.h"

#define TEXT_OF(number) #number
#define JOINED(name, number) name TEXT_OF(number)
#define NUMBERED(name) JOINED(name, VERSION)

// Exported, for Declare to find.
DUZEVU_API int32_t Version(void) { return VERSION; }

static struct {
  RuntimeCode function, setter;
  const char* declaration;
#if VERSION >= 7
  intptr_t reserved;
#endif
} methods[] = {{NULL, NULL, "Sub First"}, {(RuntimeCode)Version, NULL, NUMBERED("Function Method") " As Integer"}};

static KRVXexport exports[] = {{"unused"}, {"Version", (RuntimeCode)Version}};
static KRVXexportedMethod exportedMethod = {1, NUMBERED("Function Method") " As Integer"};

static KRVXclassDefinition classRecord = {VERSION, NUMBERED("Class"), .methods = ROWS(methods)};
static KRVXclassDefinition extension = {VERSION, "Date", .methods = ROWS(methods)};
static KRVXinterfaceDefinition interface = {VERSION, NUMBERED("Interface"), ROWS(methods)};
static KRVXmoduleDefinition module = {VERSION, NUMBERED("Module"), ROWS(methods)};

DUZEVU_PLUGIN_MAIN(libraryResolver) {
  resolver = libraryResolver;
  if (VERSION != 1) CALL(RegisterPluginVersion)(VERSION);
  CALL(RegisterPluginExports)(exports);
  CALL(PluginRegisterMethod)(VERSION == 1 ? (void*)&exportedMethod : (void*)&methods[1]);
  CALL(PluginRegisterClass)(&classRecord);
  CALL(PluginRegisterClassExtension)(&extension);
  CALL(PluginRegisterInterface)(&interface);
  CALL(PluginRegisterModule)(&module);
}
