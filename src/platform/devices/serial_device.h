// Serial devices, without blocking. A function that can fail returns 0 or an errno value.

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_descriptor.h"

struct termios2;

namespace duzevu {

// The names of the machine's serial devices beneath /dev, in natural order. None is opened to find out.
std::vector<std::string> ListSerialDevices(const std::filesystem::path& terminalClass = "/sys/class/tty");

// Programs know the modem lines by these numbers.
enum ModemLine : uint32_t { LineDTR = 1, LineRTS = 2, LineCTS = 4, LineDCD = 8, LineRI = 16, LineDSR = 32 };

struct SerialSettings {
  enum Parity { kNoParity, kOdd, kEven };
  enum FlowControl { kNoFlowControl, kSoftware, kHardware };

  uint32_t speed;  // in bits a second
  int dataBits;    // 5 to 8
  bool twoStopBits;
  Parity parity;
  FlowControl flowControl;
};

class SerialDevice {
 public:
  // Takes the device for exclusive use; EBUSY when somebody else has it. A path with a zero byte names none.
  static int OpenSerialDevice(const std::string& path, std::unique_ptr<SerialDevice>& device);
  // Gives the device back with the settings that it had.
  ~SerialDevice();

  int Descriptor() const { return descriptor_.get(); }

  // Whether closing drops DTR.
  void SetHangUpOnClose(bool hangUp);
  // Raw mode with these settings, all or nothing.
  int Apply(const SerialSettings& settings);
  // What the device made of the speed.
  uint32_t Speed() const;

  // A device without modem lines has them all off, and ignores what it is told.
  uint32_t Lines() const;
  int SetOutputLines(bool dtr, bool rts);
  void SetBreak(bool on);

  // Appends the bytes that are waiting. A device that has hung up, as a pseudo-terminal does when its other side
  // closes, fails.
  int Read(std::string& bytes);
  // Takes from the front as many bytes as there is room for, perhaps none.
  int Write(std::string_view& bytes);

  // These two block: until there is room to write, and until what was written has left the device.
  int WaitForRoom();
  int Drain();

 private:
  explicit SerialDevice(FileDescriptor descriptor);
  int Control(unsigned long request, const void* argument = nullptr) const;

  FileDescriptor descriptor_;
  std::unique_ptr<termios2> saved_;
  bool breaking_ = false;
};

}  // namespace duzevu
