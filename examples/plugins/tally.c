// A plug-in with one class. A Tally adds up numbers, raises Overflow when the sum passes its Limit, and can describe
// any object that has a Total. docs/plugins.md explains the parts.

#include <stdio.h>

#include "duzevu/exceptions.h"
#include "duzevu/plugin_calls.h"
#include "duzevu/plugins.h"
#include "duzevu/reflection.h"

// Works on true arrays only; a pointer, such as an array parameter, would give a wrong count.
#define COUNT(rows) (sizeof rows / sizeof *rows)

// The data that each Tally object carries. The property rows reach into it by offset, so a field
// can move but must keep the type that its row names.
typedef struct Tally {
  double total;
  double limit;
} Tally;

// Every DUZEVU_RESOLVE looks its function up through this, so nothing here can call the library
// before the entry point sets it.
static PluginResolverProc resolver;
// A tentative definition, which C allows: the functions below need the address before the full
// definition, which in turn needs the functions.
static KRVXclassDefinition tallyClass;
static KRVXevent events[] = {{"Overflow(excess As Double)"}};

static void Construct(RuntimeObject* self) {
  Tally* tally = PluginClassData(self, &tallyClass);
  tally->limit = 100;
}

// A negative amount leaves the total as it was. Overflow comes with every call that ends above the
// limit, not just the first, and a sum equal to the limit raises nothing.
static void Add(RuntimeObject* self, double amount) {
  if (amount < 0) {
    // Raising returns, and so must everything between here and the handler.
    DUZEVU_RESOLVE(resolver, RaiseOutOfBoundsException)();
    return;
  }
  Tally* tally = PluginClassData(self, &tallyClass);
  tally->total += amount;
  if (tally->total <= tally->limit) return;
  // Null when the object has no handler for the event.
  RuntimeCode overflow = DUZEVU_RESOLVE(resolver, GetEventInstance)(self, events[0].hook);
  // The cast must agree with the event's declaration, with the object itself as an extra first
  // argument.
  if (overflow) ((void (*)(RuntimeObject*, double))overflow)(self, tally->total - tally->limit);
}

static stringStorage* DescribeTotal(RuntimeObject* anything) {
  double total;
  if (!DUZEVU_RESOLVE(resolver, ZADAGetPropValueDouble)(anything, "Total", &total)) return NULL;
  // %g writes at most 13 characters for a finite double, so the text fits and `length` is the
  // number of bytes in it.
  char text[64];
  int length = snprintf(text, sizeof text, "a total of %g", total);
  return DUZEVU_RESOLVE(resolver, ZADABuildStringWithEncoding)(text, length, kEncodingASCII);
}

// The accessors read and write the struct directly at the offset, so neither property needs a
// function. Total has no setter.
static KRVXproperty properties[] = {
    {NULL, "Total", "Double", kPluginPropertyReadOnly, KRVXfieldAccessor, NULL, offsetof(Tally, total)},
    {NULL, "Limit", "Double", 0, KRVXfieldAccessor, KRVXfieldAccessor, offsetof(Tally, limit)},
};

// The text declares the parameters that callers see; the C function takes the object before them.
static KRVXmethodDefinition methods[] = {{(RuntimeCode)Add, KRVXnoImplementation, "Sub Add(amount As Double)"}};

static KRVXclassDefinition tallyClass = {
    .version = kPluginVersionSharedRows,
    .name = "Tally",
    .dataSize = sizeof(Tally),
    .constructor = Construct,
    .properties = properties,
    .propertyCount = COUNT(properties),
    .methods = methods,
    .methodCount = COUNT(methods),
    .events = events,
    .eventCount = COUNT(events),
};

static KRVXmethodDefinition describeTotal = {(RuntimeCode)DescribeTotal, KRVXnoImplementation,
                                             "Function DescribeTotal(anything As Object) As String"};

DUZEVU_PLUGIN_MAIN(libraryResolver) {
  // Must come first, since the registrations below resolve through it.
  resolver = libraryResolver;
  DUZEVU_RESOLVE(resolver, RegisterPluginVersion)(kPluginVersionSharedRows);
  DUZEVU_RESOLVE(resolver, PluginRegisterClass)(&tallyClass);
  DUZEVU_RESOLVE(resolver, PluginRegisterMethod)(&describeTotal);
}
