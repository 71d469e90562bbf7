// The instance records of Serial and SerialPort.

#pragma once

#include <memory>

#include "core/definitions/event.h"
#include "duzevu/serial.h"
#include "net/memory_buffer.h"
#include "platform/devices/serial_device.h"
#include "serial/serial.h"

namespace duzevu {

struct SerialPortObject : RuntimeObject {
  string Name;
  string InputDriverName;  // the path that is opened
  string OutputDriverName;
  int32_t RatedSpeed;
  int32_t MaximumSpeed;
};

enum SerialErrorCode : int32_t { kSerialAccessDenied = 100, kSerialPortNotFound, kSerialInvalidOptions };

// The speeds that the Baud codes stand for.
inline constexpr uint32_t kSerialSpeeds[] = {300,  600,   1200,  1800,  2400,  3600,  4800,   7200,
                                             9600, 14400, 19200, 28800, 38400, 57600, 115200, 230400};

// Any event's handler may close the port or drop the last reference to it. So whoever calls a method that raises one
// holds a reference, and looks at `device` again afterwards.
struct SerialControl : RuntimeObject {
  enum : int16_t { Bits5, Bits6, Bits7, Bits8 };
  enum : int16_t { StopBits1, StopBits15, StopBits2 };
  static constexpr int32_t Baud57600 = 13;

  struct Queues {
    MemoryBuffer output;
    MemoryBuffer input;
  };

  bool Open();
  void Reset();
  // One step of servicing.
  void Tick();
  void XmitWait();
  // Writes what the device takes. False after an error.
  bool WriteData();

  int16_t Bits;
  int16_t Stop;
  int16_t Parity;
  int16_t Port;  // the device's number, used without a SerialPort
  int32_t Baud;  // a code, or from 50 on a speed
  uint8_t wantsDTR;
  uint8_t wantsRTS;
  uint8_t DTR;  // only stored: Linux has no flow control by DTR
  uint8_t CTS;
  uint8_t XON;
  bool leaveDTROnClose;
  bool sendsBreak;
  Ref<SerialPortObject> SerialPort;
  int32_t LastErrorCode;
  uint32_t watchedLines;
  uint32_t lastSeenLines;
  int32_t descriptor;
  // Members go in the reverse of their order, so the device closes before its queues and the SerialPort go.
  std::unique_ptr<Queues> queues;
  std::unique_ptr<SerialDevice> device;  // while open

 private:
  SerialSettings Settings() const;
  void ReportLineChanges();
  // Raises the Error event for an errno value other than 0, and returns whether it was 0.
  bool Succeeded(int error);
  void FireSerialError(int32_t code);
};

inline Event<void()> gSerialDataAvailable{SerialControlClass};
inline Event<void()> gSerialError{SerialControlClass};
inline Event<void(RuntimeArray* changedLines)> gSerialLineStateChanged{SerialControlClass};

}  // namespace duzevu
