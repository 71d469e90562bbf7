/*
 * Gives programs line endings as texts, both by platform and through an object that acts as a line
 * feed in conversions, additions and comparisons. The object holds no data of its own, so the
 * operator functions ignore it and build their answer from LineFeed each time.
 */
#include "values/text/end_of_line.h"

#include "core/definitions/class_table.h"
#include "duzevu/string_functions.h"

namespace duzevu {
namespace {

// Plug-ins can retag a text in place, so every caller gets a line ending of its own.
string LineFeed() { return "\n"; }

}  // namespace

ObjectDefinition* EndOfLineClass() {
  return DefineClass<RuntimeObject>("EndOfLine", [](auto& table) {
    table.Property("Macintosh", stringType, LINK(getMacEndOfLine));
    table.Property("Windows", stringType, LINK(getWin32EndOfLine));
    table.Property("UNIX", stringType, LINK(getUNIXEndOfLine));
    table.Function("Operator_Convert", stringType, LINK(RuntimeEndOfLine));
    // Operator_Add serves the object on the left of the plus and Operator_AddRight the object on
    // the right, so the two must join in opposite orders.
    table.Function("Operator_Add", stringType, LINK(RuntimeEndOfLineAdd), Param("value", stringType));
    table.Function("Operator_AddRight", stringType, LINK(RuntimeEndOfLineAddRight), Param("value", stringType));
    table.Function("Operator_Compare", integerType, LINK(RuntimeEndOfLineCompare), Param("value", stringType));
  });
}

}  // namespace duzevu

using namespace duzevu;

// Each call makes a new instance; with no state in it, one is as good as another.
RuntimeObject* RuntimeGetEndOfLineObject() { return CreateInstance(EndOfLineClass()); }

stringStorage* getMacEndOfLine() { return string("\r").ExtractStringStorage(); }

stringStorage* getWin32EndOfLine() { return string("\r\n").ExtractStringStorage(); }

stringStorage* getUNIXEndOfLine() { return LineFeed().ExtractStringStorage(); }

stringStorage* RuntimeEndOfLine() { return LineFeed().ExtractStringStorage(); }

stringStorage* RuntimeEndOfLineAdd(RuntimeObject*, stringStorage* value) {
  return (LineFeed() + string(value)).ExtractStringStorage();
}

stringStorage* RuntimeEndOfLineAddRight(RuntimeObject*, stringStorage* value) {
  // The value comes first here: "abc" gives "abc" followed by the line feed.
  return (string(value) + LineFeed()).ExtractStringStorage();
}

// The sign is that of the line feed against the value, not the reverse, and the comparison heeds
// case. Swapping the operands would turn every ordering around.
int32_t RuntimeEndOfLineCompare(RuntimeObject*, stringStorage* value) {
  return LineFeed().CompareWithCase(string(value));
}
