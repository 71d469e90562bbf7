// Plug-ins: the records in which one describes what it adds, the calls that register them, and the keys by which a
// compiled program finds the result. docs/plugins.md is the guide.
//
// Records are used in place and written to, so they must stay valid and writable for the whole run. Names ignore case.

#ifndef DUZEVU_PLUGINS_H
#define DUZEVU_PLUGINS_H

#include "duzevu/loop.h"
#include "duzevu/objects.h"

// ---- The entry, and the way back into the library ----

// The library's function of that name, or null.
typedef RuntimeCode (*PluginResolverProc)(const char* name);

// Heads the one function that a plug-in exports. It runs once, at start-up.
#define DUZEVU_PLUGIN_MAIN(resolver) DUZEVU_API void ZADAPluginMain(PluginResolverProc resolver)
// A function of these headers, found by name and with its true prototype.
#define DUZEVU_RESOLVE(resolver, function) ((__typeof__(function)*)(resolver)(#function))

// The two are alike. A plug-in's entry receives the second.
DUZEVU_API RuntimeCode PluginResolver(const char* name);
DUZEVU_API RuntimeCode MachOPluginResolver(const char* name);

// Returns whether it filled `*code`.
typedef uint8_t (*DelegateResolverProc)(const char* name, RuntimeCode* code);
// Null removes the delegate.
DUZEVU_API void PluginSetDelegateResolver(DelegateResolverProc resolver);
// Asks the delegate, then PluginResolver.
DUZEVU_API RuntimeCode ResolverPPC(const char* name);

// ---- Rows ----

// In place of a method's setter: there is none.
#define KRVXnoImplementation ((RuntimeCode)(intptr_t)-1)
// In place of a property's getter or setter: the library reads or writes the field itself.
#define KRVXfieldAccessor KRVXnoImplementation

enum {
  kPluginVersionExports = 1,     // the default: global methods only, named by their index among the exports
  kPluginVersionClasses = 3,     // global methods, classes and class extensions
  kPluginVersionModules = 4,     // interfaces and modules too
  kPluginVersionWideRows = 7,    // a record's method rows have their fourth word
  kPluginVersionSharedRows = 9,  // a class record has its shared members
};

typedef struct KRVXmethodDefinition {
  RuntimeCode function;     // null in an interface
  RuntimeCode setter;       // the assigning form; null or KRVXnoImplementation for none
  const char* declaration;  // "Function Area(scale As Double) As Double"
  intptr_t reserved;        // absent from the rows of a record below kPluginVersionWideRows
} KRVXmethodDefinition;

// What a plug-in of kPluginVersionExports passes to PluginRegisterMethod, and the table that the index selects from.
typedef struct KRVXexportedMethod {
  intptr_t exportIndex;
  const char* declaration;
} KRVXexportedMethod;

typedef struct KRVXexport {
  const char* name;  // not read
  RuntimeCode function;
  intptr_t reserved;
} KRVXexport;

enum {
  kPluginPropertyInvalidates = 1,  // of a control: setting it redraws the control
  kPluginPropertyReadOnly = 2,
  kPluginPropertyBuilt = 0x2000,  // set by the library
};

typedef struct KRVXproperty {
  const char* group;  // not read
  const char* name;
  const char* type;  // "Boolean", "Color", "Double", "Integer", "Single", "String" or a class
  uint32_t flags;
  RuntimeCode getter;  // each a function, KRVXfieldAccessor or null
  RuntimeCode setter;
  // Handed to the accessors. With a KRVXfieldAccessor it is the field's offset in the class's own data, and both
  // accessors receive the field's offset in the object.
  intptr_t parameter;
  RuntimeCode editor;  // not read
  intptr_t reserved[2];
} KRVXproperty;

DUZEVU_OPAQUE(ObjectHook);

typedef struct KRVXevent {
  const char* declaration;
  ObjectHook* hook;  // set by the library, for GetEventInstance
} KRVXevent;

// A class's own handler of an event that it inherits.
typedef struct KRVXeventInstance {
  const char* name;
  RuntimeCode handler;
} KRVXeventInstance;

// ---- Records ----

typedef struct KRVXclassDefinition {
  int32_t version;
  const char* name;
  const char* superName;  // a built-in class or one of any plug-in; may be null
  intptr_t dataSize;      // of the class's own instance data, which starts zeroed
  intptr_t dataOffset;    // set by the library once all plug-ins are loaded; a multiple of 8
  RuntimeObjectHook constructor;
  RuntimeObjectHook destructor;  // releases what the data holds, String and object fields too
  KRVXproperty* properties;
  int32_t propertyCount;
  KRVXmethodDefinition* methods;
  int32_t methodCount;
  KRVXevent* events;
  int32_t eventCount;
  KRVXeventInstance* eventInstances;
  int32_t eventInstanceCount;
  const char* interfaces;  // names between commas, without spaces
  intptr_t reserved[5];
  // From kPluginVersionSharedRows on.
  KRVXproperty* sharedProperties;
  int32_t sharedPropertyCount;
  KRVXmethodDefinition* sharedMethods;
  int32_t sharedMethodCount;
} KRVXclassDefinition;

// The class's own data in one of its objects.
static inline void* PluginClassData(RuntimeObject* object, const KRVXclassDefinition* record) {
  return (char*)object + record->dataOffset;
}

typedef struct KRVXinterfaceDefinition {
  int32_t version;
  const char* name;
  KRVXmethodDefinition* methods;
  int32_t methodCount;
} KRVXinterfaceDefinition;

typedef struct KRVXmoduleDefinition {
  int32_t version;
  const char* name;
  KRVXmethodDefinition* methods;
  int32_t methodCount;
  intptr_t reserved[2];
  KRVXproperty* properties;
  int32_t propertyCount;
} KRVXmoduleDefinition;

typedef struct KRVXcontrolDefinition KRVXcontrolDefinition;

// ---- Registration. These act only during a plug-in's entry, and refuse silently; docs/plugins.md says where a
// refusal shows. ----

// The version decides what the plug-in may register; 2 allows nothing.
DUZEVU_API void RegisterPluginVersion(int32_t version);
// The table that an exported method's index selects from, and a global function, which the library keeps.
DUZEVU_API void RegisterPluginExports(KRVXexport* exports);
DUZEVU_API void PluginRegisterMethod(KRVXmethodDefinition* method);
// A class or an interface whose name is taken is refused.
DUZEVU_API void PluginRegisterClass(KRVXclassDefinition* record);
DUZEVU_API void PluginRegisterInterface(KRVXinterfaceDefinition* record);
DUZEVU_API void PluginRegisterModule(KRVXmoduleDefinition* record);
// Adds the record's properties, methods and events to the class that it names.
DUZEVU_API void PluginRegisterClassExtension(KRVXclassDefinition* record);
// The console edition has no controls, so this does nothing.
DUZEVU_API void PluginRegisterControl(KRVXcontrolDefinition* record);
// Only noted.
DUZEVU_API void PluginMarkSocketUsage(void);
DUZEVU_API void Win32InstallPlugins(intptr_t word);

// ---- Work in the event loop. These can be called at any time. ----

typedef void (*PluginTaskProc)(void* data);
// Calls the callback with `data`, which the library keeps but never reads, each period (in ticks) until the task is
// unregistered. Returns the task's ID, which counts from 1.
DUZEVU_API int32_t PluginRegisterBackgroundTask(PluginTaskProc callback, int32_t period, void* data);
// A task may unregister itself. An unknown ID is ignored.
DUZEVU_API void PluginUnregisterBackgroundTask(int32_t id);
// The two are alike. A filter stays for the whole run.
DUZEVU_API void PluginRegisterEventFilter(NativeEventFilter filter, intptr_t refCon);
DUZEVU_API void PluginRegisterEventFilterPPC(NativeEventFilter filter, intptr_t refCon);

// ---- Classes and handlers by name. All give null when there is none. ----

// A built-in or plug-in class.
DUZEVU_API ObjectDefinition* pluginObjectType(const char* name);
// These also find the program's own classes, and build the run-time class of a plug-in's when need be.
DUZEVU_API RuntimeClass* PluginGetClassRef(const char* name);
DUZEVU_API RuntimeObject* PluginNewInstance(const char* name);
// The object's handler of the event. The two are alike.
DUZEVU_API RuntimeCode GetEventInstance(RuntimeObject* object, ObjectHook* event);
DUZEVU_API RuntimeCode GetEventInstancePPC(RuntimeObject* object, ObjectHook* event);
// The object's method of that name, when its class implements the interface.
DUZEVU_API RuntimeCode GetInterfaceRoutine(RuntimeObject* object, const char* interfaceName, const char* methodName);

// ---- For compiled code: the members of plug-ins by key ----

// Enters the keys of all that the plug-ins registered. Only the first call acts, and the first look-up makes it.
DUZEVU_API void RuntimeInitPluginEntrypoints(void);
// An unknown key is reported and gives null; "_" gives null without a report.
DUZEVU_API RuntimeCode RuntimeLookupPluginEntrypoint(stringStorage* key);
// Adds the key, or replaces its code.
DUZEVU_API void RuntimeAddPluginEntrypoint(stringStorage* key, RuntimeCode code);
// Room in which the program keeps what it looked up, for the whole run; null for no slots.
DUZEVU_API RuntimeCode* RuntimeAllocatePluginEntrypointsTable(int32_t slots);

#endif
