// Alarm, a subclass of the library's Timer that handles its Action and counts how often it rang.

#include "test_plugin.h"

static int32_t rings;

static void Ring(RuntimeObject* self) {
  (void)self;
  ++rings;
}

static int32_t Rings(void) { return rings; }

static KRVXeventInstance handlers[] = {{"Action", (RuntimeCode)Ring}};
static KRVXmethodDefinition sharedMethods[] = {{(RuntimeCode)Rings, NULL, "Function Rings() As Integer"}};
static KRVXclassDefinition alarmClass = {
    9, "Alarm", "Timer", 0, .eventInstances = ROWS(handlers), .sharedMethods = ROWS(sharedMethods)};

DUZEVU_PLUGIN_MAIN(libraryResolver) {
  resolver = libraryResolver;
  CALL(RegisterPluginVersion)(9);
  CALL(PluginRegisterClass)(&alarmClass);
}
