/*
 * Opens a serial device, applies the control's properties to it, and moves bytes between it and
 * two queues. Output waits in queues->output until WriteData or XmitWait gets the device to take
 * it, and what Tick reads joins queues->input before the data event fires. Device errors go
 * through Succeeded, which raises the Error event, so later steps run only after a success or a
 * new look at `device`.
 */
#include "serial/serial_control.h"

#include "core/arrays/arrays.h"
#include "core/exceptions/exception_classes.h"
#include "files/items/path_text.h"
#include "text/number_text.h"

namespace duzevu {
namespace {

constexpr int32_t kLeastSpeed = 50;

int32_t SerialErrorFromErrno(int error) {
  switch (error) {
    case EPERM:
    case EACCES:
    case EBUSY: return kSerialAccessDenied;
    case EIO: return kSerialPortNotFound;
    case EINVAL: return kSerialInvalidOptions;
    default: return error;
  }
}

// Smaller values index kSerialSpeeds, so 8 gives 9600, while 9600 itself passes through. Negative
// values and 16 to 49 are neither code nor speed and give 57600.
uint32_t SpeedOf(int32_t baud) {
  if (baud >= kLeastSpeed) return baud;
  return kSerialSpeeds[baud >= 0 && baud < std::ssize(kSerialSpeeds) ? baud : SerialControl::Baud57600];
}

}  // namespace

void SerialControl::FireSerialError(int32_t code) {
  // Stored before the event, so that its handler finds the new code.
  LastErrorCode = code;
  gSerialError.Fire(this);
}

bool SerialControl::Succeeded(int error) {
  if (error) FireSerialError(SerialErrorFromErrno(error));
  return !error;
}

bool SerialControl::Open() {
  if (device) return true;
  LastErrorCode = 0;
  Ref<SerialPortObject> port = SerialPort;
  if (!port && Port >= 0 && Port < getSerialPortCount()) port = Adopt(getSerialPort(nullptr, Port));
  if (!port) {
    FireSerialError(kSerialPortNotFound);
    return false;
  }
  // A "?" where the path's encoding cannot read it would name another device.
  std::optional<std::string> path = ConvertWholeForFileSystem(port->InputDriverName);
  if (!Succeeded(path ? SerialDevice::OpenSerialDevice(*path, device) : ENOENT)) return false;
  descriptor = device->Descriptor();
  Reset();
  // Reset may have raised the Error event, and a handler that closed the device makes this false.
  return device != nullptr;
}

SerialSettings SerialControl::Settings() const {
  using enum SerialSettings::Parity;
  using enum SerialSettings::FlowControl;
  return {
      .speed = SpeedOf(Baud),
      .dataBits = Bits >= Bits5 && Bits <= Bits8 ? 5 + Bits : 8,
      .twoStopBits = Stop == StopBits2,
      .parity = Parity == kNoParity || Parity == kOdd ? SerialSettings::Parity(Parity) : kEven,
      .flowControl = XON   ? kSoftware
                     : CTS ? kHardware
                           : kNoFlowControl,
  };
}

void SerialControl::Reset() {
  if (!device) return;
  device->SetHangUpOnClose(!leaveDTROnClose);
  if ((Bits == Bits5 && Stop == StopBits2) || (Bits >= Bits6 && Bits <= Bits8 && Stop == StopBits15)) {
    return RaiseExceptionClassWMessage(UnsupportedFormatExceptionClass(),
                                       "Illegal combination of properties.  You cannot have " + ultoa(5 + Bits) +
                                           " bits with " + (Stop == StopBits2 ? "2" : "1.5") + " stop bits.");
  }
  if (Succeeded(device->Apply(Settings())) && Succeeded(device->SetOutputLines(wantsDTR, wantsRTS))) {
    // Baud now holds a speed instead of a code: 8 becomes 9600 if the device took that, and the
    // next Reset passes it on unchanged.
    Baud = device->Speed();
  }
}

bool SerialControl::WriteData() {
  if (!device || queues->output.Count() == 0) return true;
  std::string_view offered = queues->output.GetDataPointer(), rest = offered;
  int error = device->Write(rest);
  // Bytes that went out leave the queue even after an error: with 10 offered and 4 left in `rest`,
  // 6 go. This must precede Succeeded, whose event may change the queue.
  queues->output.DeleteBytes(offered.size() - rest.size());
  return Succeeded(error);
}

void SerialControl::XmitWait() {
  if (!device) return;
  while (queues->output.Count() > 0) {
    if (!Succeeded(device->WaitForRoom()) || !WriteData()) return;
  }
  Succeeded(device->Drain());
}

void SerialControl::Tick() {
  auto goesOn = [this] { return device && !ExceptionPending(); };
  if (!device) return;
  device->SetBreak(sendsBreak);
  WriteData();
  if (!goesOn()) return;
  std::string arrived;
  if (Succeeded(device->Read(arrived)) && !arrived.empty()) {
    queues->input.AppendData(arrived);
    gSerialDataAvailable.Fire(this);
  }
  if (goesOn()) ReportLineChanges();
}

void SerialControl::ReportLineChanges() {
  uint32_t changed = watchedLines ? (device->Lines() ^ lastSeenLines) & watchedLines : 0;
  if (!changed) return;
  // Only watched bits are brought up to date. Last seen 0011, now 0110 and watching 0100 gives
  // 0111, so the change in the lowest bit is still reported once that line is watched.
  lastSeenLines ^= changed;
  auto lines = NewArray(kArrayInteger);
  for (uint32_t line = LineDTR; line <= LineDSR; line *= 2) {
    if (changed & line) AppendElement(lines.get(), line);
  }
  gSerialLineStateChanged.Fire(this, lines.get());
}

}  // namespace duzevu
