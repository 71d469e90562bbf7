// The other end of the sockets under test: plain blocking sockets on the loopback interface.

#pragma once

#include <arpa/inet.h>
#include <sys/socket.h>

#include <chrono>
#include <random>

#include "duzevu/application.h"
#include "net/socket_classes.h"
#include "support/testing.h"

namespace duzevu {

using Log = std::vector<std::string>;

// The -1 asks for one pass without a sleep, so PassUntil spins while it waits.
inline void Pass() { RuntimeDoEvents(nullptr, -1); }

// Runs the loop until the condition holds, or for too long.
template <class Condition>
[[nodiscard]] bool PassUntil(Condition holds) {
  // The condition is tested before the deadline, so one that already holds costs no pass. The
  // limit is real time, whatever a fake clock says.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Pass();
  }
  return true;
}

inline std::string RandomBytes(size_t count) {
  std::string bytes(count, '\0');
  // The generator has its default seed, so equal counts give equal bytes in every run. The shift
  // drops the low 8 bits, and the conversion to char keeps the next 8.
  std::minstd_rand random;
  for (char& byte : bytes) byte = random() >> 8;
  return bytes;
}

inline string Raw(std::string_view bytes) { return {bytes, kEncodingUnknown}; }

// Owns its descriptor. Accept and Send may block without running the loop, so what they wait for
// must not depend on a pass; Receive does run it.
class PlainSocket {
 public:
  // On a port of the system's choice.
  static PlainSocket Bound(int type) {
    PlainSocket result(socket(AF_INET, type, 0));
    // Port 0 lets the system choose, and Port() reads the choice back.
    EXPECT_EQ(result.At(bind, 0), 0);
    return result;
  }
  static PlainSocket Listening() {
    PlainSocket result = Bound(SOCK_STREAM);
    EXPECT_EQ(listen(result.get(), 16), 0);
    return result;
  }
  static PlainSocket ConnectedTo(int port, int type = SOCK_STREAM) {
    PlainSocket result(socket(AF_INET, type, 0));
    EXPECT_EQ(result.At(connect, port), 0);
    return result;
  }
  PlainSocket Accept() const { return PlainSocket(accept(get(), nullptr, nullptr)); }

  int get() const { return descriptor_.get(); }
  int Port() const {
    sockaddr_in address;
    socklen_t length = sizeof address;
    getsockname(get(), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
  }

  void Send(std::string_view bytes) const {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE, which
    // would end the program.
    EXPECT_EQ(send(get(), bytes.data(), bytes.size(), MSG_NOSIGNAL), std::ssize(bytes));
  }
  // Runs the loop until something arrives. Empty when the other end has closed.
  std::string Receive() const {
    char bytes[65536];
    // MSG_DONTWAIT gives EAGAIN while nothing is there, so the loop can run between tries. Any
    // other error also ends the wait, and its -1 becomes an empty string. One call returns at most
    // 65536 bytes.
    ssize_t count = 0;
    EXPECT_TRUE(
        PassUntil([&] { return (count = recv(get(), bytes, sizeof bytes, MSG_DONTWAIT)) >= 0 || errno != EAGAIN; }));
    return std::string(bytes, std::max<ssize_t>(count, 0));
  }

  void Close() { descriptor_ = {}; }
  void CloseWithReset() {
    // A linger time of 0 makes close drop the connection with a reset instead of the orderly end.
    linger none = {.l_onoff = 1, .l_linger = 0};
    setsockopt(get(), SOL_SOCKET, SO_LINGER, &none, sizeof none);
    Close();
  }

 private:
  explicit PlainSocket(int descriptor) : descriptor_(descriptor) {}

  // bind and connect share this signature, so one helper builds the loopback address for either.
  int At(int (*call)(int, const sockaddr*, socklen_t), int port) {
    sockaddr_in address = {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    return call(get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  }

  FileDescriptor descriptor_;
};

inline Ref<SocketControl> NewTCPSocket() { return NewInstance<SocketControl>(TCPSocketClass()); }

inline void ConnectTo(SocketControl* socket, int port, const string& address = "127.0.0.1") {
  socketDirectConnect(socket, address.get(), port);
}

inline void Write(SocketControl* socket, std::string_view bytes) { SocketWrite(socket, Raw(bytes).get()); }

inline std::string ReadAll(SocketControl* socket) { return TakeBytes(SocketReadAll(socket, nullptr)); }

inline Ref<SocketControl> NewEchoSocket() {
  auto socket = NewTCPSocket();
  host::AddHandler(socket.get(), "DataAvailable", [](SocketControl* self) { Write(self, ReadAll(self)); });
  return socket;
}

// Logs the three events of a SocketCore.
inline void LogCoreEvents(SocketCoreControl* socket, Log* log) {
  // The handlers keep only the pointer, so the log must outlive the socket's events.
  host::AddHandler(socket, "DataAvailable", [=](SocketCoreControl*) { log->push_back("Data"); });
  host::AddHandler(socket, "SendComplete",
                   [=](SocketCoreControl*, uint8_t aborted) { log->push_back(aborted ? "Aborted" : "Complete"); });
  host::AddHandler(socket, "Error", [=](SocketCoreControl* self) {
    log->push_back("Error " + std::to_string(socketLastErrorCode(self)));
  });
}

// The events of the passes up to the first that raises any.
inline Log NextEvents(Log* log) {
  EXPECT_TRUE(PassUntil([&] { return !log->empty(); }));
  return std::exchange(*log, {});
}

// What a handler may do to the socket whose event it handles.
enum class Mischief { kClose, kConnect, kListen, kDropLastReference, kDoEvents };
// Tests loop over this list, so a new Mischief value is exercised only once it is added here too.
inline constexpr Mischief kAllMischief[] = {Mischief::kClose, Mischief::kConnect, Mischief::kListen,
                                            Mischief::kDropLastReference, Mischief::kDoEvents};

}  // namespace duzevu
