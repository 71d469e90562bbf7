// soak ROUNDS: run from a folder whose "lib" holds the SQLite plug-in of the tests and the example Tally. One round
// uses many areas together, then the same again ROUNDS times. It prints what lived after the first rounds and after the
// last, so that a test can tell whether a round leaves anything behind:
//
//   objects BEFORE AFTER
//   descriptors BEFORE AFTER
//   resident BEFORE AFTER
//
// A round that goes wrong says so on the error output and makes the exit status 1.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "class_of_definition.h"
#include "core/arrays/arrays.h"
#include "core/definitions/registry.h"
#include "core/exceptions/exception_classes.h"
#include "database/database_classes.h"
#include "database/engines.h"
#include "duzevu/database.h"
#include "duzevu/folder_items.h"
#include "duzevu/graphics.h"
#include "duzevu/number_text.h"
#include "duzevu/pictures.h"
#include "duzevu/plugins.h"
#include "duzevu/special_folders.h"
#include "duzevu/streams.h"
#include "duzevu/string_functions.h"
#include "duzevu/variants.h"
#include "duzevu/virtual_volumes.h"
#include "files/folder_item.h"
#include "host/program.h"
#include "loop/timers.h"
#include "net/socket_classes.h"
#include "platform/files/open_file.h"
#include "platform/processes/resident_memory.h"
#include "text/encodings.h"
#include "threads/locks.h"
#include "values/dictionary/dictionary_class.h"

using namespace duzevu;
using namespace std::string_literals;

namespace {

int gFailures = 0;

// UTF-8 on both sides of the interface.
string Text(const std::string& utf8) { return string(utf8, kEncodingUTF8); }
std::string UTF8(const string& text) { return std::string(text.GetUTF8String().Bytes()); }
std::string Take(stringStorage* result) { return UTF8(string::Adopt(result)); }

Ref<> Variant(const std::string& utf8) { return Adopt(StringToVariant(Text(utf8).get())); }

void Expect(bool holds, const std::string& what, const std::string& found = "") {
  // The first few failures tell enough.
  if (holds || ++gFailures > 5) return;
  std::fprintf(stderr, "%s%s%s\n", what.c_str(), found.empty() ? "" : ": ", found.c_str());
}

// A pool of echo sockets behind one port, and client threads that each say one line and wait for it to come back,
// while a timer fires beside them.
void TalkThroughAServer(int round) {
  constexpr int kClients = 3;
  auto server = NewInstance<ServerSocketControl>(ServerSocketClass());
  host::AddHandler(server.get(), "AddSocket", [](ServerSocketControl*) {
    auto echo = NewInstance<SocketControl>(TCPSocketClass());
    // Says back what it hears, and hangs up after a whole line.
    host::AddHandler(echo.get(), "DataAvailable", [](SocketControl* self) {
      string heard = string::Adopt(SocketReadAll(self, nullptr));
      SocketWrite(self, heard.get());
      if (!heard.Bytes().ends_with('\n')) return;
      TCPSocketFlush(self);
      socketClose(self);
    });
    return echo.Detach();
  });
  // The minimum is also the length of the queue of connections that wait to be taken.
  ServerSocketSetMinSockets(server.get(), 0, kClients);
  ServerSocketSetMaxSockets(server.get(), 0, kClients);
  ServerSocketListen(server.get());
  int32_t port = ServerSocketPortGetter(server.get());

  auto section = NewInstance<CriticalSectionObject>(CriticalSectionClass());
  std::vector<std::string> heard;
  std::vector<host::Owned<ThreadObject>> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(host::StartThread([&, i] {
      std::string line = "round " + std::to_string(round) + ", client " + std::to_string(i) + "\n";
      auto client = NewInstance<SocketControl>(TCPSocketClass());
      socketDirectConnect(client.get(), Text("127.0.0.1").get(), port);
      SocketWrite(client.get(), Text(line).get());
      std::string echoed;
      while (echoed.size() < line.size() && !SocketHadError(client.get())) {
        YieldToNextThread();
        echoed += Take(SocketReadAll(client.get(), nullptr));
      }
      // Every other round lets go of the client without closing it, and the server's hanging up ends it.
      if (round % 2 == 0) socketClose(client.get());
      // An exception raised and handled on a thread's own stack.
      auto missing = host::Try([] { RaiseOutOfBoundsException(); });
      criticalsection_enter(section.get());
      heard.push_back(echoed + host::ClassNameOf(missing.get()));
      criticalsection_leave(section.get());
    }));
  }

  // Threads that would sleep, or wait for a semaphore, through the round, until they are killed.
  auto semaphore = NewInstance<SemaphoreObject>(SemaphoreClass());
  Semaphore_Constructor(semaphore.get(), 1);
  Semaphore_Signal(semaphore.get());
  host::Owned<ThreadObject> sleepers[] = {
      host::StartThread([] {
        while (!ExceptionPending()) RuntimeDoEvents(nullptr, 60'000);
      }),
      host::StartThread([&] { Semaphore_Signal(semaphore.get()); }),
  };

  int fires = 0;
  auto timer = NewInstance<TimerObject>(TimerClass());
  host::AddHandler(timer.get(), "Action", [&](TimerObject*) { ++fires; });
  timerPeriodSetter(timer.get(), 0, 1);
  timerModeSetter(timer.get(), 0, 2);

  auto running = [&] {
    for (const auto& thread : clients) {
      if (ThreadGetState(thread.get()) != kThreadNotRunning) return true;
    }
    return false;
  };
  while (running() || fires < 2) RuntimeDoEvents(nullptr, -1);
  // Every other round leaves the timer running and the server listening, and only lets go of them.
  if (round % 2 == 0) {
    timerModeSetter(timer.get(), 0, 0);
    ServerSocketClose(server.get());
  }
  for (const auto& sleeper : sleepers) ThreadKill(sleeper.get());
  // The killed waiter took nothing, and left the semaphore's queue.
  semaphore_release(semaphore.get());
  Expect(Semaphore_TrySignal(semaphore.get()), "a semaphore that a killed thread waited for");

  Expect(heard.size() == kClients, "every client is heard");
  for (const std::string& reply : heard) {
    Expect(
        reply.starts_with("round " + std::to_string(round) + ", client ") && reply.ends_with("\nOutOfBoundsException"),
        "a client's echo", reply);
  }
}

// The bytes of one file of a round's volume.
std::string Letter(int round, int i) { return std::string(700 * (i + 1), static_cast<char>('a' + round % 26)); }

// A folder of a few files and a picture inside one file: written, listed, read back and deleted, then opened again.
void UseAVolume(int round) {
  constexpr int kFiles = 4;
  auto file = Adopt(getTemporaryFolderItem());
  {
    auto volume = Adopt(FolderItemCreateVirtualVolume(file.get()));
    auto root = Adopt(VirtVolRootGetter(volume.get()));
    auto folder = Adopt(FolderChild(root.get(), Text("letters").get()));
    FolderItemCreateAsFolder(folder.get());
    for (int i = 0; i < kFiles; ++i) {
      auto letter = Adopt(FolderChild(folder.get(), Text("letter " + std::to_string(i)).get()));
      auto stream = Adopt(FolderItemCreateBinaryFile(letter.get(), Text("text").get()));
      // Long enough to need more than one block.
      BinaryStreamWrite(stream.get(), Text(Letter(round, i)).get());
      if (round % 2 == 0) BinaryStreamClose(stream.get());
    }

    int32_t count = fileCountGetter(folder.get());
    Expect(count == kFiles, "the volume lists its files", std::to_string(count));
    for (int32_t index = count; index >= 1; --index) {
      auto letter = Adopt(FolderItemItem(folder.get(), index));
      std::string name = Take(fileNameGetter(letter.get()));
      auto stream = Adopt(FolderItemOpenBinaryFile(letter.get(), false));
      std::string bytes = Take(BinaryStreamRead(stream.get(), 1 << 16, nullptr));
      BinaryStreamClose(stream.get());
      Expect(!name.empty() && bytes == Letter(round, name.back() - '0'), "a file read back", name);
      FolderItemDelete(letter.get());
    }
    Expect(fileCountGetter(folder.get()) == 0, "the deleted files are gone");
    FolderItemDelete(folder.get());

    // A picture drawn, stored in the volume as PNG, and read back pixel for pixel where it matters.
    auto picture = Adopt(newPicture(40, 30, 32));
    auto graphics = Adopt(pictureGraphicsGetter(picture.get()));
    GraphicsForeColorSetter(graphics.get(), 0, 0x2A78D6);
    RuntimeGraphicsFillOval(graphics.get(), 5, 5, 20, 20);
    RuntimeGraphicsDrawString(graphics.get(), Text(std::to_string(round)).get(), 26, 20, 0);
    auto image = Adopt(FolderChild(root.get(), Text("drawing.png").get()));
    FolderItemSaveAsPicture(image.get(), picture.get(), 0, -1);
    auto stored = Adopt(FolderItemOpenImage(image.get()));
    Expect(stored && pictureWidthGetter(stored.get()) == 40 && pictureHeightGetter(stored.get()) == 30,
           "a picture stored in the volume");
    if (stored) {
      int32_t centre = graphicsPixelGetter(Adopt(pictureGraphicsGetter(stored.get())).get(), 15, 15);
      Expect(centre == 0x2A78D6, "the colour of a stored picture", std::to_string(centre));
    }
    FolderItemDelete(image.get());
  }
  {
    // The volume stored its block map when the last reference went; opened again, its root is empty.
    auto volume = Adopt(FolderItemOpenAsVirtualVolume(file.get()));
    Expect(volume != nullptr, "the volume opens again");
    if (volume) Expect(fileCountGetter(Adopt(VirtVolRootGetter(volume.get())).get()) == 0, "an empty root");
  }
  FolderItemDelete(file.get());
  Expect(!fileExistsGetter(file.get()), "the volume file is deleted");
}

void WorkWithTextAndVariants(int round) {
  std::string number = std::to_string(round);
  string cafe("caf\x8E", kEncodingMacRoman);
  string line = cafe + ConvertEncoding(Text(" 東京 " + number), kEncodingUTF16);
  Expect(StringDBCSLen(line.get()) == 8 + static_cast<int32_t>(number.size()), "the length of mixed text",
         std::to_string(StringDBCSLen(line.get())));
  Expect(Take(StringReplaceAll(line.get(), Text("東京").get(), Text("Kyoto").get())) == "café Kyoto " + number,
         "ReplaceAll across encodings");
  auto fields = Adopt(StringSplit(line.get(), Text(" ").get()));
  Expect(ElementCount(fields.get()) == 3, "Split");
  Expect(Take(StringJoin(fields.get(), Text("/").get())) == "café/東京/" + number, "Join");
  Expect(Take(StringFormat(round + 1234.5, Text("#,##0.00").get())).ends_with(".50"), "Format");

  // A number and a text join as texts; a number and a number add.
  auto joined = Adopt(VariantAdd(Adopt(Int32ToVariant(round)).get(), Variant("2").get()));
  Expect(Take(runCStr(joined.get())) == number + "2", "a number plus a text", Take(runCStr(joined.get())));
  auto sum = Adopt(VariantAdd(Adopt(Int32ToVariant(round)).get(), Adopt(DoubleToVariant(0.5)).get()));
  Expect(VariantToDouble(sum.get()) == round + 0.5, "a number plus a number", Take(runCStr(sum.get())));

  auto dictionary = NewInstance<DictionaryObject>(DictionaryClass());
  for (int i = 0; i < 50; ++i) {
    dictionaryValueSetter(dictionary.get(), Variant("key " + std::to_string(i)).get(),
                          Adopt(Int32ToVariant(i * round)).get());
  }
  dictionaryValueSetter(dictionary.get(), Variant("KEY 7").get(), Adopt(StringToVariant(cafe.get())).get());
  Expect(dictionaryCount(dictionary.get()) == 50, "keys that differ in case only are one");
  dictionaryRemove(dictionary.get(), Variant("key 3").get());
  Expect(!dictionaryHasKey(dictionary.get(), Variant("key 3").get()), "a removed key");
  Expect(Take(runCStr(Adopt(dictionaryValueGetter(dictionary.get(), Variant("key 7").get())).get())) == "café",
         "a replaced value");
  auto missing = host::Try([&] { Adopt(dictionaryValueGetter(dictionary.get(), Variant("absent").get())); });
  Expect(host::ClassNameOf(missing.get()) == "KeyNotFoundException", "a missing key raises");
  Expect(ElementCount(Adopt(dictionaryKeys(dictionary.get())).get()) == 49, "the keys of a dictionary");
}

// Two connections to one file: one queries through the engine's own SELECT, the other through the library's, which
// reads the engine's table cursors when that slot is empty. They last the whole run, because the plug-in keeps what
// it knows of each connection until the process ends.
std::vector<Ref<DatabaseObject>> ConnectTo(const std::string& path) {
  std::vector<Ref<DatabaseObject>> connections;
  for (std::string data : {path, path + "\nsqlSelect"}) {
    connections.push_back(connectDatabase("SQLite", data.data(), static_cast<int32_t>(data.size())));
    Expect(connections.back() != nullptr, "the database connects", data);
    databaseSQLExecute(connections.back().get(),
                       Text("create table if not exists ledger (id integer primary key, round integer, name text, "
                            "amount double)")
                           .get());
  }
  return connections;
}

// Rows written, queried and deleted again, through each connection.
void QueryADatabase(int round, const std::vector<Ref<DatabaseObject>>& connections) {
  for (const Ref<DatabaseObject>& database : connections) {
    if (!database) continue;
    auto execute = [&](const std::string& sql) {
      databaseSQLExecute(database.get(), Text(sql).get());
      Expect(!databaseErrorGetter(database.get()), sql, Take(databaseErrorStringGetter(database.get())));
    };
    Ref<DatabaseRecordObject> record = NewDatabaseRecord();
    for (int i = 0; i < 5; ++i) {
      setDatabaseRecordIntegerColumn(record.get(), Text("round").get(), round);
      setDatabaseRecordColumn(record.get(), Text("name").get(), Text("entry " + std::to_string(i) + " é").get());
      setDatabaseRecordDoubleColumn(record.get(), Text("amount").get(), i * 1.5);
      databaseInsertRecord(database.get(), Text("ledger").get(), record.get());
    }
    databaseCommit(database.get());

    std::string query = "select name, amount from ledger where round = " + std::to_string(round) +
                        " and amount > 2 order by amount desc";
    Ref<DatabaseCursorObject> rows = Adopt(databaseSQLSelect(database.get(), Text(query).get()));
    std::string found;
    for (; rows && !cursorEOFGetter(rows.get()); cursorMoveNext(rows.get())) {
      auto name = Adopt(cursorGetFieldByName(rows.get(), Text("name").get()));
      auto amount = Adopt(cursorGetFieldByIndex(rows.get(), 2));
      found += "[" + Take(cursorFieldStringValueGetter(name.get())) + " " +
               Take(cursorFieldStringValueGetter(amount.get())) + "]";
    }
    if (rows && round % 2 == 0) cursorClose(rows.get());
    rows = nullptr;
    Expect(found == "[entry 4 é 6][entry 3 é 4.5][entry 2 é 3]", "the rows of a query", found);

    // A join, a group and an aggregate, and statements that fail.
    std::string r = std::to_string(round);
    rows = Adopt(databaseSQLSelect(
        database.get(),
        Text("select a.round, count(*), sum(b.amount) from ledger a, ledger b where a.id = b.id and a.round = " + r +
             " group by a.round")
            .get()));
    found.clear();
    for (int column = 1; rows && !cursorEOFGetter(rows.get()) && column <= cursorFieldCount(rows.get()); ++column) {
      found += "[" + Take(cursorFieldStringValueGetter(Adopt(cursorGetFieldByIndex(rows.get(), column)).get())) + "]";
    }
    rows = nullptr;
    Expect(found == "[" + r + "][5][15]", "a join with an aggregate", found);
    for (const std::string& sql : {"selec name from ledger where round = " + r, "select * from nowhere"s}) {
      rows = Adopt(databaseSQLSelect(database.get(), Text(sql).get()));
      Expect(rows == nullptr && databaseErrorGetter(database.get()), "a statement that fails", sql);
    }
    rows = nullptr;

    execute("delete from ledger where round = " + std::to_string(round));
    databaseCommit(database.get());
  }
}

// Raised two calls deep, caught, raised again with its first stack, and caught once more.
void RaiseAndCatch(int round) {
  std::string message = "round " + std::to_string(round);
  host::Owned<RuntimeExceptionObject> first;
  auto caught = host::Try([&] {
    first = host::Try([&] { RaiseExceptionClassWMessage(RuntimeExceptionClass(), Text(message), round); });
    RuntimeReraiseException(first.get());
  });
  Expect(caught && caught.get() == first.get(), "a raised exception is raised again as it is");
  Expect(caught && caught->ErrorNumber == round && UTF8(caught->Message) == message,
         "a raised exception is caught whole");
  Expect(caught && ElementCount(Adopt(RuntimeExceptionStack(caught.get())).get()) > 0, "the stack of an exception");
}

// An object of the plug-in's class Tally, with a handler for its event, and a call into it that raises.
void UseAPlugin(int round) {
  auto tally = Adopt(RuntimeNewObject(ClassOfDefinition(pluginObjectType("Tally"))));
  auto* add = host::PluginMember<void(RuntimeObject*, double)>("Tally.Sub Add(amount As Double)");
  auto* describe =
      host::PluginMember<stringStorage*(RuntimeObject*)>("Function DescribeTotal(anything As Object) As String");
  Expect(tally && add && describe, "the plug-in's class and members");
  if (!tally || !add || !describe) return;
  double excess = 0;
  host::AddHandler(tally.get(), "Overflow", [&](RuntimeObject*, double over) { excess = over; });
  add(tally.get(), 60);
  add(tally.get(), 40 + round);
  Expect(excess == round, "the plug-in's event", std::to_string(excess));
  Expect(Take(describe(tally.get())) == "a total of " + std::to_string(100 + round), "a property read by name");
  Expect(host::ClassNameOf(host::Try([&] { add(tally.get(), -1); }).get()) == "OutOfBoundsException",
         "a plug-in that raises");
}

// One datagram to the socket's own port.
void SendADatagram(int round) {
  auto socket = NewInstance<UDPSocketControl>(UDPSocketClass());
  SocketConnect(socket.get());
  SocketPortSetter(socket.get(), 0, SocketPortGetter(socket.get()));
  std::string note = "note " + std::to_string(round);
  UDPSocketWrite(socket.get(), Text("127.0.0.1").get(), Text(note).get());
  while (PacketsAvailableGetter(socket.get()) == 0 && SocketIsConnected(socket.get())) RuntimeDoEvents(nullptr, -1);
  Ref<DatagramObject> packet = Adopt(UDPReadDatagram(socket.get(), nullptr));
  Expect(packet && UTF8(packet->data) == note, "a datagram to oneself");
  socketClose(socket.get());
}

void Round(int round, const std::vector<Ref<DatabaseObject>>& database) {
  TalkThroughAServer(round);
  SendADatagram(round);
  UseAVolume(round);
  WorkWithTextAndVariants(round);
  RaiseAndCatch(round);
  UseAPlugin(round);
  QueryADatabase(round, database);
}

struct Measures {
  int32_t objects;
  long descriptors;
  uint64_t resident;
};

Measures Measure() {
  // What a round left for the next loop pass, such as a socket's last close, goes first.
  for (int pass = 0; pass < 3; ++pass) RuntimeDoEvents(nullptr, 0);
  auto entries = std::filesystem::directory_iterator("/proc/self/fd");
  return {RuntimeDebugObjectCount(), std::distance(entries, {}), PrivateResidentBytes()};
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
  std::string database = TemporaryFolderPath() + "/soak-" + std::to_string(getpid()) + ".sqlite";
  int status = host::RunConsoleProgram([&](RuntimeArray*) {
    std::vector<Ref<DatabaseObject>> connections = ConnectTo(database);
    // The first rounds, of either kind, make what the library keeps for good.
    constexpr int kWarmUp = 2;
    for (int round = 0; round < kWarmUp; ++round) Round(round, connections);
    Measures before = Measure();
    for (int round = kWarmUp; round < kWarmUp + rounds; ++round) Round(round, connections);
    Measures after = Measure();
    std::printf("objects %d %d\n", before.objects, after.objects);
    std::printf("descriptors %ld %ld\n", before.descriptors, after.descriptors);
    std::printf("resident %llu %llu\n", static_cast<unsigned long long>(before.resident),
                static_cast<unsigned long long>(after.resident));
    for (const Ref<DatabaseObject>& connection : connections) {
      if (connection) databaseClose(connection.get());
    }
    return gFailures ? 1 : 0;
  });
  unlink(database.c_str());
  return status;
}
