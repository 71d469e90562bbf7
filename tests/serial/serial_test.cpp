/*
 * Runs serial controls against a pseudo-terminal: the test holds the master side as peer_ and the
 * control opens the other side by its path. An ioctl defined here takes the place of the C
 * library's, records settings and breaks, can make a settings call fail and can play the modem
 * lines, and hands the rest to the kernel. Most tests open the port, move bytes or change
 * properties, let events or ticks run, and then compare the codes that the Error handler gathered
 * in errors_.
 */
#include "serial/serial.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>

#include <cstdarg>
#include <thread>

#include "core/arrays/arrays.h"
#include "duzevu/application.h"
#include "serial/serial_control.h"
#include "support/files.h"
#include "support/testing.h"
#include "text/encodings.h"

// A pseudo-terminal has neither modem lines nor parity, so the tests stand between the library and the kernel.
static struct {
  // While this is empty, requests for modem lines go to the kernel. Once it has a value, they read
  // and write that value and never reach the device.
  std::optional<int> modemBits;
  termios2 lastSettings;
  int settingsError;
  bool breaking;
} sFake;

// The linker prefers this definition to the one in the C library, so calls from the library under
// test land here as well. It reaches the kernel through syscall, since calling ioctl again would
// recurse without end.
extern "C" int ioctl(int descriptor, unsigned long request, ...) {
  va_list arguments;
  va_start(arguments, request);
  auto* argument = va_arg(arguments, int*);
  va_end(arguments);
  if (request == TIOCSBRK || request == TIOCCBRK) sFake.breaking = request == TIOCSBRK;
  if (request == TCSETS2) {
    // Recorded before the error is looked at, so a test sees the settings that were asked for even
    // when the call then fails.
    sFake.lastSettings = *reinterpret_cast<termios2*>(argument);
    errno = sFake.settingsError;
    if (sFake.settingsError) return -1;
  }
  if (!sFake.modemBits || (request != TIOCMGET && request != TIOCMSET)) {
    return syscall(SYS_ioctl, descriptor, request, argument);
  }
  (request == TIOCMGET ? *argument : *sFake.modemBits) = request == TIOCMGET ? *sFake.modemBits : *argument;
  return 0;
}

namespace duzevu {
namespace {

class Serial : public testing::Test {
 protected:
  void SetUp() override {
    // The fake is a global and would carry modem bits or an error over from the test before.
    sFake = {};
    // The other side of a pseudo-terminal cannot be opened until the master has unlocked it.
    ASSERT_EQ(unlockpt(peer_.get()), 0);
    port_ = NewPort();
    host::AddHandler(port_.get(), "Error", [&](SerialControl* self) { errors_.push_back(self->LastErrorCode); });
  }

  Ref<SerialControl> NewPort() {
    auto port = NewInstance<SerialControl>(SerialControlClass());
    port->SerialPort = Adopt(getSerialPortByPath(nullptr, string(ptsname(peer_.get())).get()));
    return port;
  }

  // Linux answers this request at the master with the settings of the other side, so the test can
  // see them while the port is closed.
  termios2 DeviceSettings() {
    termios2 settings = {};
    ioctl(peer_.get(), TCGETS2, &settings);
    return settings;
  }

  // Returns once the bytes wait at the port.
  void Send(std::string_view bytes) {
    ASSERT_EQ(write(peer_.get(), bytes.data(), bytes.size()), std::ssize(bytes));
    // Needs an open port, since it asks the port's own descriptor until at least that many bytes
    // wait there.
    for (int waiting = 0; waiting < std::ssize(bytes);) ioctl(port_->descriptor, FIONREAD, &waiting);
  }

  std::string Receive(size_t count) {
    std::string bytes(count, '\0');
    ssize_t got = 1;
    // A read may return less than was asked for, so it goes on until everything has come. After an
    // error or the end it stops, and the rest of the string stays zero bytes, so a comparison with
    // the sent text fails instead of hanging.
    for (size_t at = 0; at < count && got > 0; at += got) {
      got = read(peer_.get(), &bytes[at], std::min<size_t>(count - at, 512));
    }
    return bytes;
  }

  // Declared first, so it is destroyed last and checks after port_ has given up its control.
  ObjectLeakCheck leaks_;
  FileDescriptor peer_{posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)};
  Ref<SerialControl> port_;
  std::vector<int32_t> errors_;
};

TEST_F(Serial, CarriesEveryByteValueAndRestoresTheDevice) {
  termios2 before = DeviceSettings();
  // These flags would change the bytes on their way in: line ends swapped or dropped, the eighth
  // bit cut off, 0xFF doubled. The port has to turn them off while it is open and bring them back
  // on closing.
  before.c_iflag |= INLCR | IGNCR | ISTRIP | PARMRK;
  ioctl(peer_.get(), TCSETS2, &before);
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  int arrivals = 0;
  host::AddHandler(port_.get(), "DataAvailable", [&](SerialControl*) { ++arrivals; });

  serialWrite(port_.get(), string(all, kEncodingUnknown).get());
  // Text written before the port is open waits in the queue, and opening the port lets it go out.
  EXPECT_EQ(SerialBytesLeftToSend(port_.get(), 0), 256);
  ASSERT_TRUE(serialOpen(port_.get()));
  Send(all);
  DebuggerSuspendSerialDispatcher();
  RuntimeDoEvents(nullptr, -1);
  // While the dispatcher is suspended, handling events must not deliver the waiting bytes. They
  // are announced after it resumes.
  EXPECT_EQ(arrivals, 0);
  DebuggerResumeSerialDispatcher();
  RuntimeDoEvents(nullptr, -1);
  EXPECT_EQ(Receive(256), all);
  EXPECT_EQ(TakeBytes(serialRead(port_.get(), 100, nullptr)), all.substr(0, 100));
  EXPECT_EQ(TakeBytes(serialLookahead(port_.get(), nullptr)), all.substr(100));
  // One event for the whole batch: neither reading 100 bytes nor looking at the other 156 has
  // announced them again.
  EXPECT_EQ(arrivals, 1);

  serialClose(port_.get());
  EXPECT_TRUE(SerialEof(port_.get()));
  termios2 after = DeviceSettings();
  EXPECT_EQ(std::tie(after.c_iflag, after.c_oflag, after.c_lflag, after.c_ospeed),
            std::tie(before.c_iflag, before.c_oflag, before.c_lflag, before.c_ospeed));
  EXPECT_THAT(errors_, testing::IsEmpty());
}

TEST_F(Serial, FlushesEverythingToASlowReader) {
  // A megabyte is far more than the terminal buffers, so the flush has to wait for the reader
  // again and again. The different last byte shows that the end arrived too.
  std::string megabyte(1 << 20, 'x'), received;
  megabyte.back() = '!';
  serialOpen(port_.get());
  std::jthread reader([&] { received = Receive(megabyte.size()); });
  serialWrite(port_.get(), string(megabyte, kEncodingUnknown).get());
  serialFlush(port_.get());
  reader.join();
  EXPECT_TRUE(received == megabyte);

  // Closes the master, so nobody can take the bytes, and the flush must end with an error rather
  // than wait forever.
  peer_ = {};
  serialWrite(port_.get(), string("to nobody").get());
  serialFlush(port_.get());
  EXPECT_THAT(errors_, testing::Contains(101));
}

TEST_F(Serial, TranslatesItsSettings) {
  serialOpen(port_.get());
  // A speed of the classic list goes by its code, which is all that stty and many drivers read.
  struct {
    // Baud is either a small code or the speed itself: 8 means 9600, but 50 means 50. The numbers
    // -1 and 49, which are neither, give 57600. Speeds without a constant of their own, such as
    // 14400 and 31250, need BOTHER.
    int32_t baud, speed;
    tcflag_t code;
  } speeds[] = {{8, 9600, B9600},    {9, 14400, BOTHER},       {13, 57600, B57600},   {-1, 57600, B57600},
                {49, 57600, B57600}, {0, 300, B300},           {15, 230400, B230400}, {31250, 31250, BOTHER},
                {50, 50, B50},       {460800, 460800, B460800}};
  for (auto [baud, speed, code] : speeds) {
    port_->Baud = baud;
    serialReset(port_.get());
    EXPECT_EQ(port_->Baud, speed);
    termios2 device = DeviceSettings();
    EXPECT_EQ(device.c_cflag & CBAUD, code) << speed;
    // Zero input speed bits mean that input runs at the output speed.
    EXPECT_EQ(device.c_cflag & CIBAUD, 0u) << speed;
  }
  port_->Bits = SerialControl::Bits7;
  port_->Stop = SerialControl::StopBits2;
  port_->Parity = 1;
  port_->XON = port_->CTS = true;
  serialLeaveDTROnClose(port_.get());
  // No reset comes before this, so serialLeaveDTROnClose itself must have sent the settings. The
  // mask also holds CRTSCTS and HUPCL, so both have to be off.
  EXPECT_EQ(sFake.lastSettings.c_cflag & (CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS | HUPCL),
            tcflag_t{CS7 | CSTOPB | PARENB | PARODD});
  EXPECT_TRUE(sFake.lastSettings.c_iflag & IXOFF);

  port_->Stop = SerialControl::StopBits15;
  EXPECT_EQ(UTF8Of(host::Try([&] { serialReset(port_.get()); })->Message),
            "Illegal combination of properties.  You cannot have 7 bits with 1.5 stop bits.");
  // Goes back to a legal combination first, because otherwise the reset would raise again and
  // never get as far as the failing settings call.
  port_->Stop = SerialControl::StopBits1;
  sFake.settingsError = EINVAL;
  serialReset(port_.get());
  EXPECT_THAT(errors_, ElementsAre(102));
}

TEST_F(Serial, ReportsWhyItCannotOpen) {
  auto holder = NewPort();
  serialOpen(holder.get());
  EXPECT_FALSE(serialOpen(port_.get()));
  port_->SerialPort = nullptr;
  // A number far beyond any device, so this open fails with 101, while the device held by the
  // other port gave 100.
  port_->Port = INT16_MAX;
  EXPECT_FALSE(serialOpen(port_.get()));
  EXPECT_THAT(errors_, ElementsAre(100, 101));
}

// The path is the file system's in any encoding; with a zero byte in it, or with a "?" for a byte that Shift-JIS cannot
// read, it would name another device.
TEST_F(Serial, OpensTheDeviceThatItsPathNames) {
  std::string path = ptsname(peer_.get());
  TemporaryFolder folder;
  // This link makes the "?" path lead to a real device, so a path with its bad byte replaced would
  // open and the test would notice.
  std::filesystem::create_symlink(path, folder / "tty?");
  constexpr TextEncoding kShiftJIS = 0x0A01;
  struct {
    string path;
    bool opens;
  } cases[] = {{ConvertEncoding(Text(path), kEncodingUTF16LE), true},
               {string(path + "\0x"s, kEncodingUTF8), false},
               {string((folder / "tty\x81").native(), kShiftJIS), false}};
  for (const auto& [text, opens] : cases) {
    port_->SerialPort = Adopt(getSerialPortByPath(nullptr, text.get()));
    EXPECT_EQ(serialOpen(port_.get()), opens) << opens;
    serialClose(port_.get());
  }
  EXPECT_THAT(errors_, ElementsAre(ENOENT, ENOENT));
}

TEST_F(Serial, ReportsADeviceThatHasHungUp) {
  ASSERT_TRUE(serialOpen(port_.get()));
  peer_ = {};
  // The hang-up is found by the tick, with no read or write asked for.
  serialTick(port_.get());
  EXPECT_THAT(errors_, ElementsAre(101));
}

TEST_F(Serial, DrivesAndWatchesModemLines) {
  std::vector<int32_t> changes;
  host::AddHandler(port_.get(), "LineStateChanged", [&](SerialControl*, RuntimeArray* lines) {
    for (int32_t i = 0; i < ElementCount(lines); ++i) changes.push_back(GetElement<int32_t>(lines, i));
  });
  sFake.modemBits = TIOCM_DTR | TIOCM_CD;
  serialOpen(port_.get());
  // Opening raises RTS, lowers DTR and leaves the carrier bit as it was.
  EXPECT_EQ(sFake.modemBits, TIOCM_RTS | TIOCM_CD);
  auto watched = NewArray(kArrayInteger);
  for (int32_t line : {LineDCD, LineCTS}) AppendElement(watched.get(), line);
  SerialWatchLines(port_.get(), watched.get());

  // Carrier drops while CTS and RI rise. RI is not watched, so two changes are expected, and the
  // second tick must not report them again.
  sFake.modemBits = TIOCM_CTS | TIOCM_RI;
  serialSetBreak(port_.get());
  for (int pass = 0; pass < 2; ++pass) serialTick(port_.get());
  EXPECT_THAT(changes, ElementsAre(4, 8));
  EXPECT_TRUE(LineStateGetter(port_.get(), LineRI) && sFake.breaking);
  serialClose(port_.get());
  // Closing ends the break, and a closed port reports RI as off although the fake still has it
  // set.
  EXPECT_FALSE(LineStateGetter(port_.get(), LineRI) || sFake.breaking);
}

TEST_F(Serial, SurvivesAHandlerThatClosesAndDropsIt) {
  host::AddHandler(port_.get(), "DataAvailable", [&](SerialControl* self) {
    // Runs the event loop again inside the handler, then closes the port and drops the test's
    // reference, so the library must not rely on the test to keep the control alive until the
    // handler returns.
    RuntimeDoEvents(nullptr, -1);
    serialClose(self);
    port_ = nullptr;
  });
  port_->watchedLines = LineCTS;
  serialOpen(port_.get());
  Send("x");
  RuntimeDoEvents(nullptr, -1);
  EXPECT_FALSE(HasSerialControls());
}

TEST(SerialDevices, AreThoseWithHardwareBehindThem) {
  TemporaryFolder terminals;
  // ttyS1 is left out for its type 0, and tty1 because it has no device folder. The USB ports have
  // no type file and still count. Numbers sort by value, so ttyUSB2 comes before ttyUSB10, which
  // plain text order would turn round.
  for (auto name : {"ttyUSB10", "ttyUSB2", "ttyS1", "ttyS4"}) WriteWholeFile(terminals / name / "device/uevent", "");
  WriteWholeFile(terminals / "ttyS1/type", "0\n");
  WriteWholeFile(terminals / "ttyS4/type", "4\n");
  WriteWholeFile(terminals / "tty1/dev", "4:1\n");
  EXPECT_THAT(ListSerialDevices(terminals.Path()), ElementsAre("ttyS4", "ttyUSB2", "ttyUSB10"));
}

}  // namespace
}  // namespace duzevu
