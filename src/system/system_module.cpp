// The System module: the command line, the environment, the system log, localized strings, and the look-ups that other
// areas answer (serial ports, network interfaces, the key chain, Declare libraries).

#include "system/system_module.h"

#include <cstdlib>

#include "base/immortal.h"
#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "duzevu/declares.h"
#include "duzevu/key_chain.h"
#include "duzevu/network.h"
#include "duzevu/serial.h"
#include "net/network_classes.h"
#include "platform/devices/input_source.h"
#include "platform/devices/standard_streams.h"
#include "platform/devices/system_log.h"
#include "platform/processes/process.h"
#include "platform/text/localized_strings.h"
#include "serial/serial.h"
#include "system/unsupported_classes.h"
#include "text/encodings.h"

namespace duzevu {
namespace {

// The rows that only the system this module was first written for has.
constexpr uint32_t kMacOnlyMask = 0xFFFFFF7F;

// Each row serves twice: SystemClass publishes the name and level as a constant, and
// SystemLogPriority turns the level into the priority. Levels 1000 to 1007 run in step with
// priorities 0 to 7, but 1008 shares priority 6 with 1006, so the priority has to be looked up and
// not worked out as level minus 1000.
constexpr struct {
  const char* name;
  int32_t level;
  int priority;
} kLogLevels[] = {
    {"LogLevelEmergency", 1000, 0},   {"LogLevelAlert", 1001, 1},   {"LogLevelCritical", 1002, 2},
    {"LogLevelError", 1003, 3},       {"LogLevelWarning", 1004, 4}, {"LogLevelNotice", 1005, 5},
    {"LogLevelInformation", 1006, 6}, {"LogLevelDebug", 1007, 7},   {"LogLevelSuccess", 1008, 6},
};
// The priority of any level that has no row, the same as that of LogLevelInformation.
constexpr int kInformational = 6;

// Host text keeps its bytes; it is tagged UTF-8 once it is more than ASCII.
stringStorage* HostText(std::string_view bytes) {
  string text(bytes, kEncodingASCII);
  return (text.ContainsOnlyASCII() ? text : text.Tagged(kEncodingUTF8)).ExtractStringStorage();
}

// The name as the environment spells it, or nothing for one that no variable can have. An entry's first "=" ends its
// name, so a name that holds one would find the tail of another variable's value; a name that its encoding cannot
// read whole would become another with a "?".
std::optional<std::string> VariableName(stringStorage* name) {
  bool lossy = false;
  string converted = ConvertEncoding(string(name), kEncodingUTF8, &lossy);
  std::string_view bytes = converted.Bytes();
  // The set of refused characters is given its length because a plain literal would end at its
  // NUL. A NUL has to be refused since getenv and setenv stop there: a name of "PATH", NUL, "X"
  // would reach PATH.
  if (lossy || bytes.empty() || bytes.find_first_of(std::string_view("=\0", 2)) != bytes.npos) return std::nullopt;
  return std::string(bytes);
}

}  // namespace

// Searches the table from the top, so 1004 gives 4 and 1008 gives 6. A number that is no known
// level, such as 0 or -1, gives 6, so its message is logged all the same.
int SystemLogPriority(int32_t level) {
  for (auto [name, known, priority] : kLogLevels) {
    if (known == level) return priority;
  }
  return kInformational;
}

// Binds the names that programs use to the functions below. The Param, Optional and ByRef entries
// have to match the C++ parameters that follow the receiver, in order and type. Those functions
// ignore the receiver, so a System object carries no state of its own.
ObjectDefinition* SystemClass() {
  return DefineClass<RuntimeObject>("_SystemClass", [](auto& table) {
    // Two rows share this name and are told apart by the argument: an Integer is an index, a
    // String is a path.
    table.Function("SerialPort", SerialPortClass, LINK(getSerialPort), Param("Index", integerType));
    table.Function("SerialPort", SerialPortClass, LINK(getSerialPortByPath), Param("path", stringType));
    table.Function("Gestalt", booleanType, LINK(systemGestalt), Param("code", stringType), ByRef("result", integerType))
        .Mask(kMacOnlyMask);
    table.Function("CommandLine", stringType, LINK(SystemGetCommandLine));
    table.Function("Pixel", colourType, LINK(systemPixel), Param("x", integerType), Param("y", integerType)).Flags(0);
    // A call without an argument passes -1, so the linked function has to tell -1 from a real
    // index.
    table.Function("GetNetworkInterface", NetworkInterfaceClass, LINK(GetNetworkInterfaceObject),
                   Optional("Index", integerType, -1));
    table.Function("PenButtonPushed", booleanType, LINK(SystemGetPenButton), Param("Index", integerType)).Flags(0);
    // The first link reads and the second assigns. Both receive the name, and the assigned value
    // comes after it, as in SystemSetEnvVariable.
    table.Function("EnvironmentVariable", stringType, LINK(SystemGetEnvVariable), LINK(SystemSetEnvVariable),
                   Param("Name", stringType));
    table.Sub("Log", LINK(SystemLogger), Param("level", integerType), Param("msg", stringType));
    table.Sub("DebugLog", LINK(SystemDebugLogger), Param("msg", stringType));
    table.Function("IsFunctionAvailable", booleanType, LINK(IsFunctionAvailable), Param("functionName", stringType),
                   Param("libraryName", stringType));
    table.Function("_GetLocalizedString", stringType, LINK(SystemGetLocalizedString), Param("name", stringType),
                   Param("defaultValue", stringType));

    table.Property("SerialPortCount", integerType, LINK(getSerialPortCount)).Flags(4);
    table.Property("MouseX", integerType, LINK(getMouseX)).Flags(0);
    table.Property("MouseY", integerType, LINK(getMouseY)).Flags(0);
    table.Property("MouseDown", booleanType, LINK(getMouseDown)).Flags(0);
    table.Property("KeyScript", integerType, LINK(systemGetKeyScript), LINK(systemSetKeyScript))
        .Flags(0)
        .Mask(kMacOnlyMask);
    table.Property("Quicktime", QTInstallStatusClass, LINK(systemGetQTInstallStatus)).Flags(1);
    table.Property("NetworkInterfaceCount", integerType, LINK(SystemGetNetworkInterfaceCount)).Flags(0x84);
    table.Property("PenPressure", doubleType, LINK(SystemGetPenPressure)).Flags(1);
    table.Property("PenType", integerType, LINK(SystemGetPenType)).Flags(1);
    table.Property("Network", NetworkClass, LINK(SystemGetNetwork)).Flags(5);

    table.Constant("PenTypeNone", 0);
    table.Constant("PenTypeTip", 1);
    table.Constant("PenTypeEraser", 2);
    // Taken from the table that SystemLogPriority searches, so a level added there gets its
    // constant and its priority together.
    for (auto [name, level, priority] : kLogLevels) table.Constant(name, level);
  });
}

}  // namespace duzevu

using namespace duzevu;

// Makes a new instance on each call and detaches it, which leaves its reference to the caller.
RuntimeObject* getSystemObject() { return NewInstance<RuntimeObject>(SystemClass()).Detach(); }

// The variable passed by reference is set to 0 even though the answer is false, so it does not
// keep an earlier value. The pointer must not be null.
uint8_t systemGestalt(RuntimeObject*, stringStorage*, int32_t* result) {
  // No selector has an answer on this system.
  *result = 0;
  return false;
}

// The line is joined on the first call and kept, so later calls answer with the same text.
// Arguments are parted by one blank and not quoted: "a b" and "c" give "a b c", from which the
// original division cannot be recovered.
stringStorage* SystemGetCommandLine(RuntimeObject*) {
  static Immortal<string> line([] {
    std::string joined;
    auto arguments = ProcessArguments();
    for (size_t i = 0; i < arguments.size(); ++i) {
      // The blank depends on the position and not on what has been joined, so a null or empty
      // argument still leaves its place: "x", null, "y" gives two blanks between x and y.
      if (i > 0) joined += ' ';
      if (arguments[i]) joined += arguments[i];
    }
    return string(joined, kEncodingUTF8);
  }());
  // Extracted from a copy, so that the kept line is still there for the next call.
  return string(*line).ExtractStringStorage();
}

int32_t systemPixel(RuntimeObject*, int32_t, int32_t) { return 0; }

// Index 0 is the lowest bit of the button mask; index 3 shifts the mask down three places and
// tests what was bit 8. The range is checked first because a shift by a negative count, or by the
// full width or more, is undefined. An index out of range reads as not pushed.
uint8_t SystemGetPenButton(RuntimeObject*, int32_t index) {
  return index >= 0 && index < 32 && (gTablet.buttons >> index & 1);
}

// Reports what gTablet holds at the moment of the call; nothing is polled here.
double SystemGetPenPressure(RuntimeObject*) { return gTablet.penPressure; }

int32_t SystemGetPenType(RuntimeObject*) { return gTablet.penType; }

// A name that VariableName refuses never reaches getenv and answers as an unset variable does,
// with null. A variable that is set but empty still goes through HostText.
stringStorage* SystemGetEnvVariable(RuntimeObject*, stringStorage* name) {
  std::optional<std::string> variable = VariableName(name);
  const char* value = variable ? std::getenv(variable->c_str()) : nullptr;
  // The pointer belongs to the environment, and a later setenv may invalidate it, so the text is
  // made before returning.
  return value ? HostText(value) : nullptr;
}

// Assigning to a name that VariableName refuses does nothing and raises nothing. The last argument
// of setenv, 1, replaces a value that is already there. An empty value leaves the variable set to
// nothing and does not remove it.
void SystemSetEnvVariable(RuntimeObject*, stringStorage* name, stringStorage* value) {
  std::optional<std::string> variable = VariableName(name);
  // The programs that this one starts read the environment as UTF-8.
  if (variable) setenv(variable->c_str(), std::string(string(value).GetUTF8String().Bytes()).c_str(), 1);
}

// Null storage stands for an empty text, for which no entry is written.
void SystemLogger(RuntimeObject*, int32_t level, stringStorage* message) {
  if (message) WriteSystemLog(SystemLogPriority(level), BytesOf(message));
}

void SystemDebugLogger(RuntimeObject*, stringStorage* message) {
  if (!message) return;
  // The newline joins a copy of the message, so that text and line end go out in one write.
  std::string line(BytesOf(message));
  line += '\n';
  // It waits out a full stream, which stdio would give up on.
  WriteOutput(StandardStream::kError, line);
}

// The default is used only when the look-up finds no entry; an entry with an empty text counts as
// found. A found text is tagged UTF-8, while the default comes back as it was passed.
stringStorage* SystemGetLocalizedString(RuntimeObject*, stringStorage* name, stringStorage* defaultValue) {
  std::optional<std::string> found = LocalizedString(string(name).GetUTF8String().Bytes());
  return found ? string(*found, kEncodingUTF8).ExtractStringStorage() : string(defaultValue).ExtractStringStorage();
}

int32_t getMouseX(RuntimeObject*) { return 0; }

int32_t getMouseY(RuntimeObject*) { return 0; }

// Unlike the two coordinates, which are fixed at 0, this reads live state.
uint8_t getMouseDown(RuntimeObject*) { return gMouse.isDown; }

int32_t systemGetKeyScript(RuntimeObject*) { return 0; }

// Assignments are accepted and dropped, so KeyScript still reads 0 afterwards.
void systemSetKeyScript(RuntimeObject*, intptr_t, int32_t) {}

QuicktimeInstallStatusObject* systemGetQTInstallStatus(RuntimeObject*) {
  return NewInstance<QuicktimeInstallStatusObject>(QTInstallStatusClass()).Detach();
}

RuntimeObject* SystemGetNetwork(RuntimeObject*) { return NewInstance<RuntimeObject>(NetworkClass()).Detach(); }
