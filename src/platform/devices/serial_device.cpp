/*
 * Drives a terminal device through ioctl and keeps the settings found at opening, so that they can
 * be put back. OpenSerialDevice locks the device and fills saved_; Apply builds each setup from
 * that copy, not from the present state, and the destructor writes it back. Read and Write move
 * what they can at once, while WaitForRoom and Drain block.
 */
#include "platform/devices/serial_device.h"

// The kernel's own terminal record takes any speed as a number; the C library's knows only a fixed list.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace duzevu {
namespace {

constexpr cc_t kXON = 0x11, kXOFF = 0x13;

constexpr std::pair<ModemLine, int> kModemBits[] = {
    {LineDTR, TIOCM_DTR}, {LineRTS, TIOCM_RTS}, {LineCTS, TIOCM_CTS},
    {LineDCD, TIOCM_CD},  {LineRI, TIOCM_RI},   {LineDSR, TIOCM_DSR},
};

void SetFlags(tcflag_t& flags, tcflag_t mask, bool on) { flags = on ? flags | mask : flags & ~mask; }

// A speed of the classic list goes by its own code, which every driver and tool reads; any other by number.
tcflag_t SpeedCode(uint32_t speed) {
  // For example, 9600 gives B9600, while 31250 is not listed and gives BOTHER, which makes the
  // kernel take the number in the speed fields.
  constexpr std::pair<uint32_t, tcflag_t> kCodes[] = {
      {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
      {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
      {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
      {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
      {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
      {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
  };
  auto code = std::ranges::find(kCodes, speed, &std::pair<uint32_t, tcflag_t>::first);
  return code == std::end(kCodes) ? BOTHER : code->second;
}

// Virtual consoles have no device, and the slots that the kernel keeps for absent ports have the type 0.
bool IsSerialDevice(const std::filesystem::path& entry) {
  // The error code keeps exists from throwing. A type file that cannot be read leaves the string
  // empty, which does not count as 0.
  std::error_code error;
  std::string type;
  std::ifstream(entry / "type") >> type;
  return exists(entry / "device", error) && type != "0";
}

}  // namespace

std::vector<std::string> ListSerialDevices(const std::filesystem::path& terminalClass) {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be opened gives the end iterator at once, and so an empty list; a failure
  // midway ends the loop with the names found so far.
  for (std::filesystem::directory_iterator entry(terminalClass, error), end; entry != end; entry.increment(error)) {
    if (IsSerialDevice(entry->path())) names.push_back(entry->path().filename());
  }
  // Compares runs of digits as numbers, so ttyS2 comes before ttyS10.
  std::ranges::sort(names, [](auto& a, auto& b) { return strverscmp(a.c_str(), b.c_str()) < 0; });
  return names;
}

SerialDevice::SerialDevice(FileDescriptor descriptor) : descriptor_(std::move(descriptor)) {}

int SerialDevice::OpenSerialDevice(const std::string& path, std::unique_ptr<SerialDevice>& device) {
  // open would stop at the zero byte and open the shorter path before it.
  if (path.find('\0') != path.npos) return ENOENT;
  // O_NONBLOCK also keeps the open from waiting for a carrier, and O_NOCTTY keeps the device from
  // becoming the process's controlling terminal.
  FileDescriptor descriptor(open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!descriptor) return errno;
  // The terminal's own exclusive mode does not stop root.
  if (flock(descriptor.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return EBUSY;
  // The constructor is private, so make_unique cannot call it.
  device.reset(new SerialDevice(std::move(descriptor)));
  device->Control(TIOCEXCL);
  device->saved_ = std::make_unique<termios2>();
  device->Control(TCGETS2, device->saved_.get());
  return 0;
}

// The body runs before descriptor_ is destroyed, so these requests still reach an open device; the
// close that follows lets go of the lock.
SerialDevice::~SerialDevice() {
  SetBreak(false);
  Control(TCSETS2, saved_.get());
  Control(TIOCNXCL);
}

int SerialDevice::Control(unsigned long request, const void* argument) const {
  return RetryInterrupted([&] { return ioctl(Descriptor(), request, argument); }) < 0 ? errno : 0;
}

// Changes only the saved copy. The flag reaches the device with the next Apply, which starts from
// that copy, or with the destructor, which writes it back just before the close.
void SerialDevice::SetHangUpOnClose(bool hangUp) { SetFlags(saved_->c_cflag, HUPCL, hangUp); }

int SerialDevice::Apply(const SerialSettings& settings) {
  // Indexed by dataBits - 5, so 8 data bits take kSizes[3], CS8. The index is not checked: the
  // caller must keep dataBits within 5 to 8.
  constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  termios2 terminal = *saved_;
  // With these off, carriage returns, line feeds and the eighth bit arrive unchanged.
  terminal.c_iflag &= ~(ICRNL | INLCR | IGNCR | ISTRIP | PARMRK);
  terminal.c_oflag &= ~OPOST;
  terminal.c_lflag &= ~(ICANON | ISIG | ECHO | ECHOE | IEXTEN);
  // The size and the speeds are fields of several bits, so the old codes must be cleared before
  // new ones are merged in, or the two would mix.
  terminal.c_cflag &= ~(CSIZE | CBAUD | CIBAUD);
  // Both directions take the output speed, as the input code is left 0.
  terminal.c_cflag |= CREAD | CLOCAL | kSizes[settings.dataBits - 5] | SpeedCode(settings.speed);
  terminal.c_ispeed = terminal.c_ospeed = settings.speed;
  SetFlags(terminal.c_cflag, CSTOPB, settings.twoStopBits);
  SetFlags(terminal.c_cflag, PARENB, settings.parity != SerialSettings::kNoParity);
  // Even parity is PARENB without PARODD, so this bit must be cleared as well as set.
  SetFlags(terminal.c_cflag, PARODD, settings.parity == SerialSettings::kOdd);
  if (settings.parity != SerialSettings::kNoParity) terminal.c_iflag |= INPCK;
  SetFlags(terminal.c_iflag, IXON | IXOFF, settings.flowControl == SerialSettings::kSoftware);
  SetFlags(terminal.c_cflag, CRTSCTS, settings.flowControl == SerialSettings::kHardware);
  // With both at 0, a read returns at once with whatever is there, even nothing.
  terminal.c_cc[VMIN] = terminal.c_cc[VTIME] = 0;
  terminal.c_cc[VSTART] = kXON;
  terminal.c_cc[VSTOP] = kXOFF;
  return Control(TCSETS2, &terminal);
}

uint32_t SerialDevice::Speed() const {
  termios2 terminal = {};
  // If the request fails, the zeroed record makes the speed 0.
  Control(TCGETS2, &terminal);
  return terminal.c_ispeed;
}

uint32_t SerialDevice::Lines() const {
  int bits = 0;
  Control(TIOCMGET, &bits);
  uint32_t lines = 0;
  for (auto [line, bit] : kModemBits) {
    if (bits & bit) lines |= line;
  }
  return lines;
}

int SerialDevice::SetOutputLines(bool dtr, bool rts) {
  tcflag_t bits = 0;
  // These two errors mean that the device has no modem lines, which counts as success. The present
  // bits are read first because TIOCMSET sets all the lines together, and those not named here
  // must keep their state.
  if (int error = Control(TIOCMGET, &bits)) return error == ENOTTY || error == EINVAL ? 0 : error;
  SetFlags(bits, TIOCM_DTR, dtr);
  SetFlags(bits, TIOCM_RTS, rts);
  return Control(TIOCMSET, &bits);
}

void SerialDevice::SetBreak(bool on) {
  // Only a change is sent, so the destructor's call does nothing when no break is on.
  if (std::exchange(breaking_, on) != on) Control(on ? TIOCSBRK : TIOCCBRK);
}

int SerialDevice::Read(std::string& bytes) {
  int waiting = 0;
  // Asked before the string grows, so a failure here leaves the caller's bytes untouched.
  if (int error = Control(FIONREAD, &waiting)) return error;
  if (waiting <= 0) return 0;
  size_t before = bytes.size();
  bytes.resize(before + waiting);
  ssize_t count = RetryInterrupted([&] { return read(Descriptor(), &bytes[before], waiting); });
  int error = count < 0 && errno != EAGAIN ? errno : 0;
  // Cuts off the part that was not filled: with 10 bytes held, 8 waiting and 5 read, the string
  // goes from 10 to 18 and then to 15. A failed read brings it back to 10.
  bytes.resize(before + std::max<ssize_t>(count, 0));
  return error;
}

int SerialDevice::Write(std::string_view& bytes) {
  ssize_t count = RetryInterrupted([&] { return write(Descriptor(), bytes.data(), bytes.size()); });
  // A full device is no error: the view stays whole, and the caller sees from what is left that it
  // should use WaitForRoom.
  if (count < 0) return errno == EAGAIN ? 0 : errno;
  bytes.remove_prefix(count);
  return 0;
}

int SerialDevice::WaitForRoom() {
  pollfd room{Descriptor(), POLLOUT, 0};
  if (RetryInterrupted([&] { return poll(&room, 1, -1); }) < 0) return errno;
  // poll reports these three unasked, and they count as failure even when there is room too.
  return room.revents & (POLLHUP | POLLERR | POLLNVAL) ? EIO : 0;
}

// Calls ioctl directly because Control passes a pointer, and this request takes a plain number.
int SerialDevice::Drain() {
  // With any argument but 0, this request only waits and sends no break.
  return RetryInterrupted([&] { return ioctl(Descriptor(), TCSBRK, 1); }) < 0 ? errno : 0;
}

}  // namespace duzevu
