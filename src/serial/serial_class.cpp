// The class Serial, and the list of its objects that the loop services.

#include <algorithm>
#include <bit>
#include <vector>

#include "base/placement.h"
#include "core/arrays/arrays.h"
#include "core/definitions/class_table.h"
#include "core/exceptions/raise.h"
#include "core/names.h"
#include "net/socket_classes.h"
#include "serial/serial.h"
#include "serial/serial_control.h"
#include "values/stream_interfaces.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {
namespace {

// Oldest first, without references.
constinit Immortal<std::vector<SerialControl*>> sControls;
// How many suspensions are in force. Above 0, serialTick does nothing.
int32_t sSuspensions = 0;

// The baud values are places in a list and not speeds: Baud9600 is 8. The Line values are single
// bits, so that several fit in one number: LineDTR and LineCTS together are 5.
constexpr ObjectConstantTemplate kConstants[] = {
    {"Baud300", 0},     {"Baud600", 1},    {"Baud1200", 2},       {"Baud1800", 3},       {"Baud2400", 4},
    {"Baud3600", 5},    {"Baud4800", 6},   {"Baud7200", 7},       {"Baud9600", 8},       {"Baud14400", 9},
    {"Baud19200", 10},  {"Baud28800", 11}, {"Baud38400", 12},     {"Baud57600", 13},     {"Baud115200", 14},
    {"Baud230400", 15}, {"ParityNone", 0}, {"ParityOdd", 1},      {"ParityEven", 2},     {"StopBits1", 0},
    {"StopBits15", 1},  {"StopBits2", 2},  {"Bits5", 0},          {"Bits6", 1},          {"Bits7", 2},
    {"Bits8", 3},       {"NoError", 0},    {"AccessDenied", 100}, {"PortNotFound", 101}, {"InvalidOptions", 102},
    {"Break", 103},     {"Framing", 104},  {"LineDTR", 1},        {"LineRTS", 2},        {"LineCTS", 4},
    {"LineDCD", 8},     {"LineRI", 16},    {"LineDSR", 32},
};

void AddProperties(ClassTable<SerialControl>& table) {
  table.Field("Baud", integerType, &SerialControl::Baud);
  table.Field("Bits", integerType, &SerialControl::Bits);
  table.Field("Stop", integerType, &SerialControl::Stop);
  table.Field("Parity", integerType, &SerialControl::Parity);
  table.Field("Port", integerType, &SerialControl::Port);
  table.Field("XON", booleanType, &SerialControl::XON);
  table.Field("DTR", booleanType, &SerialControl::DTR);
  table.Field("CTS", booleanType, &SerialControl::CTS);
  // One getter and one setter serve all six lines, and the Argument tells them which line is
  // meant. Only DTR and RTS have a setter, so the other four are read-only.
  table.Property("DataTerminalReady", booleanType, LINK(LineStateGetter), LINK(LineStateSetter)).Argument(LineDTR);
  table.Property("RequestToSend", booleanType, LINK(LineStateGetter), LINK(LineStateSetter)).Argument(LineRTS);
  table.Property("ClearToSend", booleanType, LINK(LineStateGetter)).Argument(LineCTS);
  table.Property("DataSetReady", booleanType, LINK(LineStateGetter)).Argument(LineDSR);
  table.Property("DataCarrierDetect", booleanType, LINK(LineStateGetter)).Argument(LineDCD);
  table.Property("RingIndicator", booleanType, LINK(LineStateGetter)).Argument(LineRI);
  table.Field("SerialPort", SerialPortClass, &SerialControl::SerialPort);
  table.Property("Win32DriverHandle", integerType, LINK(GetWin32DriverHandle));
  table.Property("PosixDescriptor", integerType, LINK(GetPosixDescriptor));
  table.Field("LastErrorCode", integerType, &SerialControl::LastErrorCode);
  table.Property("BytesAvailable", integerType, LINK(SerialBytesAvailable));
  table.Property("BytesLeftToSend", integerType, LINK(SerialBytesLeftToSend));
}

void AddMethods(ClassTable<SerialControl>& table) {
  auto encoding = Optional("encoding", TextEncodingClass);
  table.Function("Open", booleanType, LINK(serialOpen));
  table.Sub("Close", LINK(serialClose));
  table.Sub("Write", LINK(serialWrite), Param("str", stringType));
  table.Function("Read", stringType, LINK(serialRead), Param("byteCount", integerType), encoding);
  table.Function("ReadAll", stringType, LINK(serialReadAll), encoding);
  table.Sub("XmitWait", LINK(serialXmitWait));
  table.Sub("Flush", LINK(serialFlush));
  table.Sub("Poll", LINK(serialTick));
  table.Sub("Reset", LINK(serialReset));
  table.Sub("LeaveDTROnClose", LINK(serialLeaveDTROnClose));
  table.Function("LookAhead", stringType, LINK(serialLookahead), encoding);
  table.Sub("SetBreak", LINK(serialSetBreak));
  table.Sub("ClearBreak", LINK(serialClearBreak));
  table.Function("EOF", booleanType, LINK(SerialEof));
  // Both names lead to one function that tests LastErrorCode, so they cannot tell a failed read
  // from a failed write.
  table.Function("ReadError", booleanType, LINK(SerialError));
  table.Function("WriteError", booleanType, LINK(SerialError));
  // The two forms share one function, since a list of arguments and an array both reach it as a
  // RuntimeArray.
  table.Sub("LineChangeNotification", LINK(SerialWatchLines), ParamArray("linesToWatch", integerType));
  table.Sub("LineChangeNotification", LINK(SerialWatchLines), Param("linesToWatch", ArrayOf(integerType)));
}

// Hands its argument back, so that the test for null and the first use fit in one expression.
SerialControl* Checked(SerialControl* ctl, SourceLine where = {}) {
  Require(ctl, "ctl", where);
  return ctl;
}

}  // namespace

ObjectDefinition* SerialControlClass() {
  return DefineClass<SerialControl>("Serial", [](auto& table) {
    table.Initializer(LINK(RuntimeSerialInitializer));
    table.Finalizer(LINK(RuntimeSerialFinalizer));
    table.Implements(ReadableInterface);
    table.Implements(WriteableInterface);
    table.Event(gSerialDataAvailable, "DataAvailable");
    table.Event(gSerialError, "Error");
    table.Event(gSerialLineStateChanged, "LineStateChanged", "changedLines() as Integer");
    FillConstants(table.Definition(), kConstants);
    AddProperties(table);
    AddMethods(table);
    AddRelocEntryLater("DebuggerSerialCount", AsCode(DebuggerSerialCount));
    AddRelocEntryLater("DebuggerSerialLookup", AsCode(DebuggerSerialLookup));
  });
}

void RunFireSerial() {
  // Handlers may make and destroy Serial objects meanwhile.
  std::vector<Ref<SerialControl>> open;
  // An object whose count is down to 0 is on its way out, and a new Ref must not revive it. The
  // Refs keep the others alive until their turn, even if a handler drops them.
  for (SerialControl* control : *sControls) {
    if (control->device && control->refCount > 0) open.emplace_back(control);
  }
  // Taking from the back services the newest first: objects made as A, B, C are ticked as C, B, A.
  // Each Ref goes right after its tick, and a pending exception leaves the remaining ports for a
  // later call.
  for (; !open.empty() && !ExceptionPending(); open.pop_back()) serialTick(open.back().get());
}

void AddSerialDescriptors(std::vector<pollfd>& descriptors) {
  for (SerialControl* control : *sControls) {
    if (control->device) descriptors.push_back({control->device->Descriptor(), POLLIN, 0});
  }
}

// The objects stay in the list and lose only their devices, so the list can be walked directly
// here.
DUZEVU_START_UP_CODE void SerialShutdown() { std::ranges::for_each(*sControls, serialClose); }

bool HasSerialControls() { return !sControls->empty(); }

void DebuggerSuspendSerialDispatcher() { ++sSuspensions; }

void DebuggerResumeSerialDispatcher() { --sSuspensions; }

}  // namespace duzevu

using namespace duzevu;

void RuntimeSerialInitializer(SerialControl* self) {
  // Bits and Baud need a starting value of their own, since 0 would mean Bits5 and Baud300. The
  // queues are made before the object enters the list, so whatever is found there has them.
  self->wantsRTS = true;
  self->Bits = SerialControl::Bits8;
  self->Baud = SerialControl::Baud57600;
  self->queues = std::make_unique<SerialControl::Queues>();
  sControls->push_back(self);
}

void RuntimeSerialFinalizer(SerialControl* self) {
  // The list holds no reference, so the object must leave it before its members are destroyed, or
  // the loop could still reach it.
  std::erase(*sControls, self);
  DestroyMembersLast(self);
}

// The temporary Ref lasts until Open returns, so the object survives the call even if its last
// other reference goes meanwhile.
uint8_t serialOpen(SerialControl* self) { return Ref(self)->Open(); }

// Unread input is dropped, while text still waiting in the output queue stays there.
void serialClose(SerialControl* self) {
  self->device.reset();
  self->queues->input.Clear();
}

void serialReset(SerialControl* self) { Ref(self)->Reset(); }

void serialLeaveDTROnClose(SerialControl* self) {
  // Set ahead of the reset, so that Reset already finds the flag on.
  self->leaveDTROnClose = true;
  serialReset(self);
}

// This only notes the wish in the object; the device is not touched here, and the port need not be
// open.
void serialSetBreak(SerialControl* self) { Checked(self)->sendsBreak = true; }

void serialClearBreak(SerialControl* self) { Checked(self)->sendsBreak = false; }

int32_t GetPosixDescriptor(SerialControl* self, intptr_t) { return Checked(self)->descriptor; }

int32_t GetWin32DriverHandle(SerialControl* self, intptr_t) {
  Checked(self);
  return 0;
}

// The loop, Poll, Read, ReadAll and Flush all come through here, so the one count holds them all
// back. While it does, a read gets only what was queued earlier.
void serialTick(SerialControl* self) {
  if (sSuspensions < 1) Ref(Checked(self))->Tick();
}

void serialWrite(SerialControl* self, stringStorage* text) {
  if (!Verify(self, "ctl", "Have no serial control, so cannot write") || !text) return;
  // The text goes behind what is still waiting to be sent, which keeps the order of successive
  // writes.
  self->queues->output.AppendText(text);
  Ref(self)->WriteData();
}

stringStorage* serialRead(SerialControl* self, int32_t byteCount, TextEncodingObject* encoding) {
  // The tick may run handlers that drop the last other reference, and the queues are used after
  // it.
  Ref keepAlive(self);
  serialTick(self);
  if (ExceptionPending()) return nullptr;
  // The true takes the text out of the queue; serialLookahead passes false and leaves it for the
  // next read.
  return ReceivedText(self->queues->input.CopyText(byteCount, true), encoding);
}

stringStorage* serialReadAll(SerialControl* self, TextEncodingObject* encoding) {
  // The largest count there is stands for no limit.
  return serialRead(self, INT32_MAX, encoding);
}

// Unlike serialRead this does not tick, so it shows only bytes that an earlier servicing has
// brought in.
stringStorage* serialLookahead(SerialControl* self, TextEncodingObject* encoding) {
  return ReceivedText(self->queues->input.CopyText(INT32_MAX, false), encoding);
}

void serialXmitWait(SerialControl* self) { Ref(Checked(self))->XmitWait(); }

void serialFlush(SerialControl* self) {
  Ref keepAlive(self);
  // The tick first fetches bytes that have already arrived, so that they are cleared with the
  // rest. Output gets its chance to leave in XmitWait, and only what remains after that is thrown
  // away. An exception from the tick leaves both queues as they are.
  serialTick(self);
  if (ExceptionPending()) return;
  self->queues->input.Clear();
  self->XmitWait();
  self->queues->output.Clear();
}

int32_t SerialBytesAvailable(SerialControl* self, intptr_t) { return self->queues->input.CountAsInteger(); }

int32_t SerialBytesLeftToSend(SerialControl* self, intptr_t) { return self->queues->output.CountAsInteger(); }

// True means only that nothing is queued now; it turns false again when more bytes arrive.
uint8_t SerialEof(SerialControl* self) { return Checked(self)->queues->input.Count() == 0; }

uint8_t SerialError(SerialControl* self) { return Checked(self)->LastErrorCode != 0; }

uint8_t LineStateGetter(SerialControl* self, intptr_t line) {
  return Checked(self)->device && std::has_single_bit<uintptr_t>(line) && (self->device->Lines() & line);
}

// The wish is kept in the object whether or not the port is open. Lines other than these two are
// ignored.
void LineStateSetter(SerialControl* self, intptr_t line, uint8_t value) {
  if (line == LineDTR) Checked(self)->wantsDTR = value;
  if (line == LineRTS) Checked(self)->wantsRTS = value;
}

void SerialWatchLines(SerialControl* self, RuntimeArray* lines) {
  if (!self) return;
  self->watchedLines = 0;
  for (int32_t i = 0; lines && i < ElementCount(lines); ++i) {
    auto line = GetElement<int32_t>(lines, i);
    // The values are joined as bits, so 4 and 8 give 12. A -1 drops what was gathered and ends the
    // list: 4, -1, 8 gives 0, as does an empty or null array.
    self->watchedLines = line == -1 ? 0 : self->watchedLines | line;
    if (line == -1) break;
  }
  // The present state becomes the baseline, so that a change from before this call is not taken
  // for a new one.
  self->lastSeenLines = self->device ? self->device->Lines() : 0;
}

int32_t DebuggerSerialCount() { return sControls->size(); }

SerialControl* DebuggerSerialLookup(RuntimeObject*, int32_t index) {
  // Index 0 is the newest object: of three, it gives the last one made. The caller receives a
  // reference of its own, and an index out of range gives null.
  return index >= 0 && index < DebuggerSerialCount() ? Retained(sControls->rbegin()[index]) : nullptr;
}
