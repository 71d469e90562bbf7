// Shape: fields of every type, an event, and a background task that counts its turns.

#include "duzevu/plugin_calls.h"
#include "test_plugin.h"

// The property table reaches these fields by offset, so a field's C type must agree with the type
// declared there. filled has to stay last, because the class's dataSize ends right after it.
typedef struct Shape {
  stringStorage* name;
  RuntimeObject* owner;
  double area;
  float scale;
  int32_t sides;
  uint8_t filled;
} Shape;

static KRVXclassDefinition shape;
static KRVXevent events[] = {{"Grown(factor As Double) As Double"}};
static int32_t turns, taskID;

static void Construct(RuntimeObject* self) { ((Shape*)PluginClassData(self, &shape))->sides = 3; }

// Gives back the two references that the data holds; the other fields are plain values.
static void Destroy(RuntimeObject* self) {
  Shape* data = PluginClassData(self, &shape);
  CALL(ZADAUnlockString)(data->name);
  CALL(ZADAUnlockObject)(data->owner);
}

// Returns what the handler of Grown does, or -1 without one.
static double Grow(RuntimeObject* self, double factor) {
  // The hook identifies the event, and index 0 ties this call to the first row of events, so Grown
  // must stay there.
  RuntimeCode grown = CALL(GetEventInstance)(self, events[0].hook);
  // The cast must match the handler's real signature. For a Circle of radius 2, factor 3 reaches
  // its Grown handler, which returns 6.
  return grown ? ((double (*)(RuntimeObject*, double))grown)(self, factor) : -1;
}

// The counter is &turns, handed over at registration. The first turn makes it 1; the second makes
// it 2 and the task unregisters itself.
static void TakeTurn(void* counter) {
  if (++*(int32_t*)counter == 2) CALL(PluginUnregisterBackgroundTask)(taskID);
}

static int32_t Turns(void) { return turns; }

// One row for a property kept directly in the class data: the accessor marker stands for both
// getter and setter, and the offset says where the value lies.
#define FIELD(name, type, field) \
  { NULL, name, type, 0, KRVXfieldAccessor, KRVXfieldAccessor, offsetof(Shape, field) }

static KRVXproperty properties[] = {
    FIELD("Name", "string", name),   FIELD("Owner", "Shape", owner),   FIELD("Area", "Double", area),
    FIELD("Scale", "Single", scale), FIELD("Sides", "Integer", sides), FIELD("Filled", "Boolean", filled),
};
static KRVXmethodDefinition methods[] = {{(RuntimeCode)Grow, NULL, "Function Grow(factor As Double) As Double"}};
static KRVXmethodDefinition sharedMethods[] = {{(RuntimeCode)Turns, NULL, "Function Turns() As Integer"}};

// The data ends at an odd size.
static KRVXclassDefinition shape = {9,
                                    "Shape",
                                    .dataSize = offsetof(Shape, filled) + 1,
                                    .constructor = Construct,
                                    Destroy,
                                    ROWS(properties),
                                    ROWS(methods),
                                    ROWS(events),
                                    .sharedMethods = ROWS(sharedMethods)};

// An interface method has no code, only a declaration. It repeats that of Shape's Grow, which
// Circle inherits and so can offer for Growable.
static KRVXmethodDefinition growable[] = {{NULL, NULL, "Function Grow(factor As Double) As Double"}};
static KRVXinterfaceDefinition interface = {9, "Growable", ROWS(growable)};

DUZEVU_PLUGIN_MAIN(libraryResolver) {
  resolver = libraryResolver;
  CALL(RegisterPluginVersion)(9);
  CALL(PluginRegisterClass)(&shape);
  CALL(PluginRegisterInterface)(&interface);
  // TakeTurn needs this ID to end the task, so the result has to be kept.
  taskID = CALL(PluginRegisterBackgroundTask)(TakeTurn, 0, &turns);
}
