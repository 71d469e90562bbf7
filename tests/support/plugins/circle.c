// Circle, a subclass of the Shape of shape.c, which loads later; and classes whose names or superclasses are at fault.

#include "test_plugin.h"

// Declared ahead because Grown needs its address, while its initializer needs the handlers that
// point to Grown.
static KRVXclassDefinition circle;

// Scales the stored radius and returns the new one: radius 2 with factor 3 stores and returns 6.
static double Grown(RuntimeObject* self, double factor) { return *(double*)PluginClassData(self, &circle) *= factor; }

static KRVXproperty properties[] = {{NULL, "Radius", "Double", 0, KRVXfieldAccessor, KRVXfieldAccessor, 0}};
static KRVXeventInstance handlers[] = {{"grown", (RuntimeCode)Grown}};

// The last value has no designator and fills the member after the event instances, so it must stay
// right behind them.
static KRVXclassDefinition circle = {9,
                                     "Circle",
                                     "Shape",
                                     sizeof(double),
                                     .properties = ROWS(properties),
                                     .eventInstances = ROWS(handlers),
                                     "Date,Growable, Readable,Missing"};

// Hen and Egg inherit from each other and Itself from itself; CIRCLE differs from the earlier
// Circle only in case.
static KRVXclassDefinition faulty[] = {
    {9, "Hen", "Egg", 8},
    {9, "Egg", "Hen", 8},
    {9, "Itself", "Itself", 8},
    {9, "Orphan", "Missing", 8},
    {9, "CIRCLE"},
    {9, "Date"},
    {9, NULL},
};

DUZEVU_PLUGIN_MAIN(libraryResolver) {
  resolver = libraryResolver;
  CALL(RegisterPluginVersion)(9);
  CALL(PluginRegisterClass)(&circle);
  for (size_t index = 0; index < sizeof faulty / sizeof *faulty; ++index) CALL(PluginRegisterClass)(&faulty[index]);
}
