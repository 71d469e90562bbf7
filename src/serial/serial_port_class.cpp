/*
 * Defines the SerialPort class and makes its instances, either from the system's list of serial
 * devices or from a path. NewSerialPort fills in the fields, which programs can then only read.
 */
#include "core/definitions/class_table.h"
#include "core/definitions/registry.h"
#include "duzevu/exceptions.h"
#include "serial/serial.h"
#include "serial/serial_control.h"

namespace duzevu {
namespace {

// These are the same for every port; no device is asked.
constexpr int32_t kRatedSpeed = 115200, kMaximumSpeed = 230400;

SerialPortObject* NewSerialPort(const string& name, const string& path) {
  auto port = NewInstance<SerialPortObject>(SerialPortClass());
  if (!port) return nullptr;
  port->Name = name;
  port->InputDriverName = port->OutputDriverName = path;
  port->RatedSpeed = kRatedSpeed;
  port->MaximumSpeed = kMaximumSpeed;
  // The reference passes to the caller, which SerialControl::Open takes over with Adopt.
  return port.Detach();
}

}  // namespace

ObjectDefinition* SerialPortClass() {
  return DefineClass<SerialPortObject>("SerialPort", [](auto& table) {
    table.Finalizer(LINK(SerialPortDestructor));
    table.ReadOnlyField("Name", stringType, &SerialPortObject::Name);
    table.ReadOnlyField("InputDriverName", stringType, &SerialPortObject::InputDriverName);
    table.ReadOnlyField("OutputDriverName", stringType, &SerialPortObject::OutputDriverName);
    table.ReadOnlyField("RatedSpeed", integerType, &SerialPortObject::RatedSpeed);
    table.ReadOnlyField("MaximumSpeed", integerType, &SerialPortObject::MaximumSpeed);
  });
}

}  // namespace duzevu

using namespace duzevu;

void SerialPortDestructor(SerialPortObject* self) { DestroyMembersLast(self); }

int32_t getSerialPortCount() { return ListSerialDevices().size(); }

SerialPortObject* getSerialPort(RuntimeObject*, int32_t index) {
  std::vector<std::string> names = ListSerialDevices();
  // The devices are listed afresh here, so an index below an earlier getSerialPortCount can be out
  // of bounds once a device has gone.
  if (index < 0 || index >= std::ssize(names)) {
    RaiseOutOfBoundsException();
    return nullptr;
  }
  return NewSerialPort(names[index].c_str(), ("/dev/" + names[index]).c_str());
}

// The path serves as name and as both driver names, without a look at whether it exists. A null
// path gives null and raises nothing.
SerialPortObject* getSerialPortByPath(RuntimeObject*, stringStorage* path) {
  return path ? NewSerialPort(path, path) : nullptr;
}
