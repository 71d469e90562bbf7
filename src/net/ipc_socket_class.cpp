// The class IPCSocket.

#include "core/definitions/class_table.h"
#include "duzevu/ipc_sockets.h"
#include "net/ipc_socket.h"
#include "net/socket_classes.h"
#include "values/stream_interfaces.h"
#include "values/text/text_encoding_class.h"

namespace duzevu {
namespace {

Event<void()> sConnected{IPCSocketClass};
Event<void()> sDataAvailable{IPCSocketClass};
Event<void()> sError{IPCSocketClass};

}  // namespace

// Turns a socket's notifications into the events of the object that owns it.
class IPCSocketEventManager final : public IPCSocketDelegate {
 public:
  explicit IPCSocketEventManager(IPCSocketControl* owner) : owner_(owner) {}

  // AsObject is needed because IPCSocketControl is still incomplete here, so its base class is not
  // yet known. The error handler touches a member and is defined after the struct for the same
  // reason.
  void IPCSocketConnected(IPCSocket*) override { sConnected.Fire(AsObject(owner_)); }
  void IPCSocketDataReceived(IPCSocket*) override { sDataAvailable.Fire(AsObject(owner_)); }
  void IPCSocketError(IPCSocket*, int32_t code) override;

 private:
  // Not counted: the owner holds this manager, and a counted reference back would keep both alive
  // for ever.
  IPCSocketControl* owner_;
};

// Members go in the reverse of their order here: the socket before the events that it tells.
struct IPCSocketControl : RuntimeObject {
  std::unique_ptr<IPCSocketEventManager> events;
  std::unique_ptr<IPCSocket> imp;
  string path;
  // Written by the error notification and refreshed from the socket whenever LastErrorCode is
  // read.
  int32_t lastError;
  bool lackedPath;  // so the last error is not the socket's
};

void IPCSocketEventManager::IPCSocketError(IPCSocket*, int32_t code) {
  // Stored before the event fires, so that a handler that asks for ReadError, WriteError or
  // LastErrorCode already finds it.
  owner_->lastError = code;
  sError.Fire(owner_);
}

namespace {

// The order matters, since the second check reads through `ctl`. The socket is null until
// IPCSocketInitializer has made it.
bool IsUsable(IPCSocketControl* ctl, SourceLine where = {}) {
  return Verify(ctl, "ctl", "", where) && Verify(ctl->imp.get(), "ctl->mImp", "", where);
}

// Common to Connect and Listen; `how` is the IPCSocket method to run once the path is in place.
void Start(IPCSocketControl* ctl, void (IPCSocket::*how)()) {
  if (!IsUsable(ctl)) return;
  // An event handler that runs during the call may drop the last other reference to the object,
  // which is still in use here.
  Ref<IPCSocketControl> keepAlive(ctl);
  ctl->lackedPath = ctl->path.IsEmpty();
  // IPCSocket would quietly do nothing without a path. The error is raised here instead, along the
  // same way as one from the socket: it sets lastError and fires Error. The flag then keeps
  // IPCSocketLastErrorGetter from replacing the code with the socket's own.
  if (ctl->lackedPath) return ctl->events->IPCSocketError(ctl->imp.get(), kInvalidStateError);
  // Path is a plain field, so setting it tells the socket nothing. It is handed over at each
  // start, and a change made later counts from the next Connect or Listen.
  ctl->imp->SetPipeName(ctl->path);
  (*ctl->imp.*how)();
}

}  // namespace

ObjectDefinition* IPCSocketClass() {
  return DefineClass<IPCSocketControl>("IPCSocket", [](auto& table) {
    auto encoding = Optional("encoding", TextEncodingClass);
    table.Initializer(LINK(IPCSocketInitializer));
    table.Finalizer(LINK(IPCSocketFinalizer));
    table.Implements(ReadableInterface);
    table.Implements(WriteableInterface);
    table.Event(sConnected, "Connected");
    table.Event(sDataAvailable, "DataAvailable");
    table.Event(sError, "Error");
    AddSocketErrorConstants(table);
    table.Field("Path", stringType, &IPCSocketControl::path);
    table.Property("LastErrorCode", integerType, LINK(IPCSocketLastErrorGetter));
    table.Property("IsConnected", booleanType, LINK(IPCSocketIsConnected));
    table.Property("Handle", integerType, LINK(IPCSocketGetHandle));
    table.Property("BytesAvailable", integerType, LINK(IPCSocketBytesAvailable));
    table.Property("BytesLeftToSend", integerType, LINK(IPCSocketBytesLeftToSend));
    table.Sub("Close", LINK(IPCSocketClose));
    table.Sub("Poll", LINK(IPCSocketPoll));
    table.Sub("Connect", LINK(IPCSocketConnect));
    table.Sub("Listen", LINK(IPCSocketListen));
    table.Function("Read", stringType, LINK(IPCSocketRead), Param("byteCount", integerType), encoding);
    table.Function("ReadAll", stringType, LINK(IPCSocketReadAll), encoding);
    table.Sub("Write", LINK(IPCSocketWrite), Param("Text", stringType));
    table.Function("Lookahead", stringType, LINK(IPCSocketLookahead), encoding);
    table.Function("EOF", booleanType, LINK(IPCSocketEOF));
    // Both properties of failure share one function, as lastError does not record whether reading
    // or writing went wrong.
    table.Function("ReadError", booleanType, LINK(IPCSocketHadError));
    table.Function("WriteError", booleanType, LINK(IPCSocketHadError));
    table.Sub("Flush", LINK(IPCSocketFlush));
  });
}

}  // namespace duzevu

using namespace duzevu;

void IPCSocketInitializer(IPCSocketControl* obj) {
  if (!Verify(obj, "obj")) return;
  // The events come first because the socket is given a pointer to them. The object itself goes
  // along as the owner that the socket holds while it works.
  obj->events = std::make_unique<IPCSocketEventManager>(obj);
  obj->imp = std::make_unique<IPCSocket>(obj->events.get(), obj);
}

void IPCSocketFinalizer(IPCSocketControl* obj) { DestroyMembersLast(obj); }

void IPCSocketConnect(IPCSocketControl* ctl) { Start(ctl, &IPCSocket::Connect); }

void IPCSocketListen(IPCSocketControl* ctl) { Start(ctl, &IPCSocket::Listen); }

void IPCSocketClose(IPCSocketControl* ctl) {
  if (!IsUsable(ctl)) return;
  // From here on the socket's own error is the one to report again, even if the last start had no
  // path.
  ctl->lackedPath = false;
  ctl->imp->Stream().Close();
}

void IPCSocketPoll(IPCSocketControl* ctl) {
  if (IsUsable(ctl)) ctl->imp->Poll();
}

int32_t IPCSocketLastErrorGetter(IPCSocketControl* ctl) {
  if (!IsUsable(ctl)) return 0;
  // Fetches the socket's present code and stores it, so reading this property can also change what
  // ReadError and WriteError answer. After a start without a path the stored kInvalidStateError
  // stands until Close or a start with a path.
  if (!ctl->lackedPath) ctl->lastError = ctl->imp->Stream().GetLastError();
  return ctl->lastError;
}

// Goes by the stored code alone and does not ask the socket.
uint8_t IPCSocketHadError(IPCSocketControl* ctl) { return IsUsable(ctl) && ctl->lastError != 0; }

uint8_t IPCSocketIsConnected(IPCSocketControl* ctl) { return IsUsable(ctl) && ctl->imp->Stream().IsConnected(); }

uint8_t IPCSocketEOF(IPCSocketControl* ctl) { return IsUsable(ctl) && ctl->imp->Stream().AtEnd(); }

// 0 is the answer for an unusable object, as it is for the two byte counts below.
int32_t IPCSocketGetHandle(IPCSocketControl* ctl) { return IsUsable(ctl) ? ctl->imp->Stream().GetHandle() : 0; }

int32_t IPCSocketBytesAvailable(IPCSocketControl* ctl) {
  return IsUsable(ctl) ? ctl->imp->Stream().BytesAvailable() : 0;
}

int32_t IPCSocketBytesLeftToSend(IPCSocketControl* ctl) {
  return IsUsable(ctl) ? ctl->imp->Stream().BytesLeftToSend() : 0;
}

stringStorage* IPCSocketRead(IPCSocketControl* ctl, int32_t byteCount, TextEncodingObject* encoding) {
  // An unusable object gives a null string and takes nothing from the socket. ReceivedText is
  // handed the bytes together with the encoding, which the caller may have left out.
  return IsUsable(ctl) ? ReceivedText(ctl->imp->Stream().ReadData(byteCount), encoding) : nullptr;
}

stringStorage* IPCSocketReadAll(IPCSocketControl* ctl, TextEncodingObject* encoding) {
  return IsUsable(ctl) ? ReceivedText(ctl->imp->Stream().ReadDataAll(), encoding) : nullptr;
}

stringStorage* IPCSocketLookahead(IPCSocketControl* ctl, TextEncodingObject* encoding) {
  return IsUsable(ctl) ? ReceivedText(ctl->imp->Stream().Lookahead(), encoding) : nullptr;
}

void IPCSocketWrite(IPCSocketControl* ctl, stringStorage* text) {
  if (IsUsable(ctl)) ctl->imp->Stream().SendData(text);
}

void IPCSocketFlush(IPCSocketControl* ctl) {
  if (IsUsable(ctl)) ctl->imp->Stream().Flush();
}
