/*
 * Defines one interface for reading and one for writing out of signatures alone: no entry links to
 * a function, so the classes that implement an interface bring the bodies, and must match these
 * names and parameters.
 */
#include "values/stream_interfaces.h"

#include "core/definitions/class_table.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {

ObjectDefinition* ReadableInterface() {
  return DefineInterface("Readable", [](InterfaceTable& table) {
    table.Function("Read", stringType, Param("Count", integerType), Optional("encoding", TextEncodingClass));
    table.Function("EOF", booleanType);
    table.Function("ReadError", booleanType);
  });
}

ObjectDefinition* WriteableInterface() {
  return DefineInterface("Writeable", [](InterfaceTable& table) {
    table.Sub("Write", Param("text", stringType));
    table.Sub("Flush");
    table.Function("WriteError", booleanType);
  });
}

}  // namespace duzevu
