// Whole programs, each written twice: as a compiler would emit it, with only the exported calls of the library and a
// RuntimeBackgroundTask in every loop, and as the same program in plain C++.

#include <endian.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "bench.h"
#include "duzevu/application.h"
#include "duzevu/dates.h"
#include "duzevu/dictionaries.h"
#include "duzevu/exceptions.h"
#include "duzevu/folder_items.h"
#include "duzevu/loop.h"
#include "duzevu/memory_blocks.h"
#include "duzevu/sockets.h"
#include "duzevu/streams.h"
#include "duzevu/string_functions.h"
#include "duzevu/threads.h"
#include "duzevu/variants.h"
#include "host/host.h"
#include "net/socket_classes.h"
#include "platform/files/open_file.h"

namespace duzevu::bench {
namespace {

// Turns an untyped code pointer back into a callable function. Nothing checks the prototype, so
// its arguments and result must agree with those of the function stored in the slot.
template <class Prototype>
Prototype* Slot(RuntimeCode code) {
  return reinterpret_cast<Prototype*>(code);
}

// ---- A million objects: each made, two method calls and a property read, then released ----

constexpr int32_t kObjects = 1'000'000;

// The program's class Point, whose fields follow the object header.
struct PointObject : RuntimeObject {
  int32_t x, y;
};

int32_t PointSum(PointObject* self) {
  RuntimeStackCheck();
  return self->x + self->y;
}

void PointMove(PointObject* self, int32_t by) {
  RuntimeStackCheck();
  self->x += by;
}

// Builds the class on the first call and returns the same pointer afterwards, so it is registered
// once however often the benchmark body runs. It derives from Object and passes on Object's own
// method, event and property counts.
RuntimeClass* PointClass() {
  static RuntimeClass* made = [] {
    RuntimeClass* object = RuntimeLookupClass(string("Object").get());
    RuntimeClass* point =
        RuntimeNewClass(object, object->methods.count, 0, object->events.count, 0, object->properties.count, 0);
    point->name = string("Point").ExtractStringStorage();
    // RuntimeNewObject receives nothing but the class, so the size set here has to cover the
    // header as well as x and y.
    point->instanceSize = sizeof(PointObject);
    point->vtableSize = 2;
    point->vtable = RuntimeNewVtable(2);
    // The order is a contract with MakeObjects, which calls by number: slot 0 is the sum and slot
    // 1 is the move.
    point->vtable[0] = reinterpret_cast<RuntimeCode>(PointSum);
    point->vtable[1] = reinterpret_cast<RuntimeCode>(PointMove);
    return point;
  }();
  return made;
}

// Works in three passes over the same vector: make all the objects, call their methods, release
// them. All million objects are therefore alive at once, which a loop that released each one
// immediately would not show.
void MakeObjects(State& state) {
  RuntimeClass* point = PointClass();
  std::vector<RuntimeObject*> points(kObjects);
  for (auto _ : state) {
    for (int32_t i = 0; i < kObjects; ++i) {
      auto* p = static_cast<PointObject*>(RuntimeNewObject(point));
      p->x = i;
      points[i] = p;
      RuntimeBackgroundTask();
    }
    int64_t total = 0;
    for (RuntimeObject* p : points) {
      // The move has to come before the sum, since the total includes the moved x: an object made
      // with x = 4 contributes 5 and its y.
      Slot<void(RuntimeObject*, int32_t)>(p->vtable[1])(p, 1);
      total += Slot<int32_t(RuntimeObject*)>(p->vtable[0])(p) + static_cast<PointObject*>(p)->y;
      RuntimeBackgroundTask();
    }
    DoNotOptimize(total);
    // Gives up the one reference that RuntimeNewObject returned for each object. The next round
    // overwrites the vector's pointers, so skipping this would leak a million objects a round.
    for (RuntimeObject* p : points) {
      RuntimeUnlockObject(p);
      RuntimeBackgroundTask();
    }
  }
}

// The virtual methods make the baseline pay for an indirect call as well, and the virtual
// destructor makes it pay for one on delete.
struct Point {
  virtual ~Point() = default;
  virtual int32_t Sum() const { return x + y; }
  virtual void Move(int32_t by) { x += by; }
  int32_t x = 0, y = 0;
};

void MakePlainObjects(State& state) {
  std::vector<Point*> points(kObjects);
  for (auto _ : state) {
    for (int32_t i = 0; i < kObjects; ++i) {
      points[i] = new Point;
      points[i]->x = i;
      DoNotOptimize(points[i]);
    }
    // The sum needs 64 bits: with y at 0 the million objects add up to 1 + 2 + ... + 1,000,000 =
    // 500,000,500,000.
    int64_t total = 0;
    for (Point* p : points) {
      p->Move(1);
      total += p->Sum() + p->y;
    }
    DoNotOptimize(total);
    for (Point* p : points) delete p;
  }
}

const Case kObjectsCase("programs", "a million objects, method calls and property reads", 1.0, MakeObjects,
                        MakePlainObjects);

// ---- 200,000 raises, each caught three frames up ----

constexpr int kRaises = 200'000;

// Puts a fixed number of calls between the catcher and the raise. Descend<3> calls Descend<2>,
// which calls Descend<1>, and that one runs bottom; noinline stops the compiler from merging them
// into the caller. The depth must be at least 1, because counting down from 0 would miss the case
// that ends the recursion.
template <int depth, class Bottom>
[[gnu::noinline]] void Descend(Bottom bottom) {
  if constexpr (depth == 1) {
    bottom();
  } else {
    Descend<depth - 1>(bottom);
  }
}

// Looks the exception class up once, outside the timed loop, so that each round costs a new
// exception object, the raise, the unwinding and the catch. host::Try hands the caught exception
// to an Owned, which lives for one turn of the loop.
void Raises(State& state) {
  RuntimeClass* runtimeException = RuntimeLookupClass(string("RuntimeException").get());
  for (auto _ : state) {
    for (int i = 0; i < kRaises; ++i) {
      host::Owned<RuntimeExceptionObject> caught = host::Try([&] {
        Descend<3>([&] {
          RuntimeObject* exception = RuntimeNewObject(runtimeException);
          RuntimeRaiseException(exception);
          RuntimeUnlockObject(exception);
        });
      });
      DoNotOptimize(caught.get());
      RuntimeBackgroundTask();
    }
  }
}

void Throws(State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kRaises; ++i) {
      try {
        Descend<3>([] { throw std::runtime_error("raised"); });
      } catch (const std::runtime_error& caught) {
        // Taking the address uses the caught exception without copying it.
        DoNotOptimize(&caught);
      }
    }
  }
}

const Case kRaisesCase("programs", "200,000 raises caught three frames up", 0.25, Raises, Throws);

// ---- Variant arithmetic: Mod, *, + and two comparisons, against the same loop on unboxed values ----

constexpr int32_t kVariantLoops = 2'000'000;

// Does each operation through a call that returns a new reference, so every result made in the
// loop is released in the loop. The two running values, total and real, are carried over and
// replaced on each pass. For i = 10 the remainder is 3 and the product 9; 3 > 2 and 9 < 10, so
// above grows by one.
void VariantLoops(State& state) {
  RuntimeObject* seven = Int32ToVariant(7);
  RuntimeObject* three = Int32ToVariant(3);
  RuntimeObject* two = Int32ToVariant(2);
  RuntimeObject* half = DoubleToVariant(0.5);
  for (auto _ : state) {
    RuntimeObject* total = Int32ToVariant(0);
    RuntimeObject* real = DoubleToVariant(0);
    int32_t above = 0;
    for (int32_t i = 0; i < kVariantLoops; ++i) {
      RuntimeObject* value = Int32ToVariant(i);
      RuntimeObject* rest = VariantModulo(value, seven);
      RuntimeObject* product = VariantMultiply(rest, three);
      RuntimeObject* sum = VariantAdd(total, product);
      // The old total is released after VariantAdd has read it, and the variable then takes over
      // the new reference. Releasing it sooner would hand the addition an object that may be gone.
      // The same order holds for real below.
      RuntimeUnlockObject(total);
      total = sum;
      RuntimeObject* next = VariantAdd(real, half);
      RuntimeUnlockObject(real);
      real = next;
      // The second comparison runs when the remainder is above 2, that is for 3 to 6, or four
      // values out of seven.
      if (VariantCompare(rest, two) > 0 && VariantCompare(product, value) < 0) ++above;
      RuntimeUnlockObject(product);
      RuntimeUnlockObject(rest);
      RuntimeUnlockObject(value);
      RuntimeBackgroundTask();
    }
    DoNotOptimize(VariantToInt32(total) + above + VariantToDouble(real));
    RuntimeUnlockObject(total);
    RuntimeUnlockObject(real);
  }
  // The operands were made once before the timed loop and shared by all rounds, so they are
  // released after the last one.
  for (RuntimeObject* constant : {seven, three, two, half}) RuntimeUnlockObject(constant);
}

void UnboxedLoops(State& state) {
  int32_t seven = 7, three = 3, two = 2;
  double half = 0.5;
  // Keeps the compiler from treating the operands as known constants, which would let it replace
  // the division by 7 with cheaper arithmetic.
  DoNotOptimize(seven);
  DoNotOptimize(three);
  DoNotOptimize(two);
  DoNotOptimize(half);
  for (auto _ : state) {
    int32_t total = 0, above = 0;
    double real = 0;
    for (int32_t i = 0; i < kVariantLoops; ++i) {
      int32_t value = i;
      // Hides the loop counter in the same way, so that the passes cannot be folded into a closed
      // formula.
      DoNotOptimize(value);
      int32_t rest = value % seven;
      int32_t product = rest * three;
      total += product;
      real += half;
      if (rest > two && product < value) ++above;
    }
    DoNotOptimize(total + above + real);
  }
}

const Case kVariantsCase("programs", "2 million loops of Variant Mod, *, + and two comparisons", 10.0, VariantLoops,
                         UnboxedLoops);

// ---- 5 million Int32 and 1 million Double through a BinaryStream, written and then read ----

constexpr int32_t kStreamLongs = 5'000'000, kStreamDoubles = 1'000'000;

// The process id keeps two benchmark processes that run at the same time from writing to the same
// file. Both stream bodies use this path, and each deletes the file when it is done.
std::string ScratchPath() { return TemporaryFolderPath() + "/duzevu-bench-stream-" + std::to_string(getpid()); }

void StreamNumbers(State& state) {
  std::string path = ScratchPath();
  FolderItemObject* file = RuntimeGetFolderItem(string(path, kEncodingUTF8).get(), kPathTypeShell);
  for (auto _ : state) {
    BinaryStreamObject* out = FolderItemCreateBinaryFile(file, string("").get());
    for (int32_t i = 0; i < kStreamLongs; ++i) {
      BinaryStreamWriteLong(out, i);
      RuntimeBackgroundTask();
    }
    for (int32_t i = 0; i < kStreamDoubles; ++i) {
      BinaryStreamWriteDouble(out, i * 0.5);
      RuntimeBackgroundTask();
    }
    // The writer is closed and released before the file is opened for reading, so that the reader
    // finds all 28,000,000 bytes.
    BinaryStreamClose(out);
    RuntimeUnlockObject(AsObject(out));
    BinaryStreamObject* in = FolderItemOpenBinaryFile(file, false);
    int64_t total = 0;
    // The reads must follow the order of the writes, because the file holds bare values with no
    // type marks. The integers fill the first 20,000,000 bytes, and the doubles start right after
    // them.
    for (int32_t i = 0; i < kStreamLongs; ++i) {
      total += BinaryStreamReadLong(in);
      RuntimeBackgroundTask();
    }
    double real = 0;
    for (int32_t i = 0; i < kStreamDoubles; ++i) {
      real += BinaryStreamReadDouble(in);
      RuntimeBackgroundTask();
    }
    DoNotOptimize(total + real);
    BinaryStreamClose(in);
    RuntimeUnlockObject(AsObject(in));
  }
  RuntimeUnlockObject(AsObject(file));
  unlink(path.c_str());
}

// Writes the bytes of the value as they lie in memory, so the caller has to put them in file order
// first.
template <class T>
void Put(FILE* file, T value) {
  std::fwrite(&value, sizeof value, 1, file);
}

// Reads one value in file order and leaves the byte swap to the caller. A short read yields zero
// instead of a half-filled value.
template <class T>
T Get(FILE* file) {
  T value;
  return std::fread(&value, sizeof value, 1, file) == 1 ? value : T();
}

// In the stream's default byte order, which is big-endian.
void StreamPlainNumbers(State& state) {
  std::string path = ScratchPath();
  for (auto _ : state) {
    FILE* out = std::fopen(path.c_str(), "wb");
    for (int32_t i = 0; i < kStreamLongs; ++i) Put(out, htobe32(i));
    // The bits are swapped as an integer, since converting the number itself would turn 0.5 into
    // 0. As bits, 0.5 is 0x3FE0000000000000, and its first byte in the file is 3F.
    for (int32_t i = 0; i < kStreamDoubles; ++i) Put(out, htobe64(std::bit_cast<uint64_t>(i * 0.5)));
    std::fclose(out);
    FILE* in = std::fopen(path.c_str(), "rb");
    int64_t total = 0;
    for (int32_t i = 0; i < kStreamLongs; ++i) total += static_cast<int32_t>(be32toh(Get<uint32_t>(in)));
    double real = 0;
    for (int32_t i = 0; i < kStreamDoubles; ++i) real += std::bit_cast<double>(be64toh(Get<uint64_t>(in)));
    DoNotOptimize(total + real);
    std::fclose(in);
  }
  unlink(path.c_str());
}

const Case kStreamCase("programs", "5 M Int32 and 1 M Double through a BinaryStream", 1.2, StreamNumbers,
                       StreamPlainNumbers);

// ---- 200,000 dates: Day + 1, ShortDate, SQLDateTime and a comparison ----

constexpr int kDates = 200'000;
enum { kDay = 2, kShortDate = 0 };

// Moves one date on by a day per pass and leaves start alone for the comparison. The 200,000 steps
// carry it over some 547 years, so month ends and leap years are part of the work. Both strings
// are released as soon as they are returned.
void Dates(State& state) {
  RuntimeClass* dateClass = RuntimeLookupClass(string("Date").get());
  for (auto _ : state) {
    auto* start = reinterpret_cast<DateObject*>(RuntimeNewObject(dateClass));
    auto* date = reinterpret_cast<DateObject*>(RuntimeNewObject(dateClass));
    int32_t later = 0;
    for (int i = 0; i < kDates; ++i) {
      dateFieldSetter(date, kDay, dateFieldGetter(date, kDay) + 1);
      RuntimeUnlockString(dateStringGetter(date, kShortDate));
      RuntimeUnlockString(dateSQLDateTimeGetter(date, 0));
      later += DateCompare(date, start) > 0;
      RuntimeBackgroundTask();
    }
    DoNotOptimize(later);
    RuntimeUnlockObject(AsObject(date));
    RuntimeUnlockObject(AsObject(start));
  }
}

void PlainDates(State& state) {
  for (auto _ : state) {
    time_t start = std::time(nullptr);
    tm date;
    localtime_r(&start, &date);
    int32_t later = 0;
    char text[64];
    for (int i = 0; i < kDates; ++i) {
      ++date.tm_mday;
      // mktime does more than give the time to compare: it also normalizes the fields in place.
      // January 32 becomes February 1, which strftime needs below and the next increment builds
      // on.
      time_t now = std::mktime(&date);
      DoNotOptimize(std::strftime(text, sizeof text, "%x", &date));
      DoNotOptimize(std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &date));
      later += now > start;
    }
    DoNotOptimize(later);
  }
}

const Case kDatesCase("programs", "200,000 dates: Day + 1, ShortDate, SQLDateTime, compare", 0.4, Dates, PlainDates);

// ---- 24 million typed MemoryBlock reads and writes ----

constexpr int32_t kBlockSize = 1 << 20, kBlockRounds = 4'000'000;  // six accesses a round

void BlockAccesses(State& state) {
  MemoryBlockObject* block = newMemoryBlock(kBlockSize);
  for (auto _ : state) {
    int64_t total = 0;
    for (int32_t i = 0; i < kBlockRounds; ++i) {
      // Walks the block in steps of 16 bytes and wraps at its end. With i = 65,535 the offset is
      // 1,048,560, the last step; with 65,536 the mask brings it back to 0. The largest product,
      // 63,999,984, fits in an int32_t.
      int32_t offset = (i * 16) & (kBlockSize - 16);
      memorySetLong(block, offset, i);
      // Each step holds a 4-byte integer at 0, an 8-byte double at 4 and a 2-byte integer at 12.
      // They end at byte 14, so they neither overlap nor run into the next step.
      memorySetDouble(block, offset + 4, i);
      memorySetShort(block, offset + 12, i);
      total += memoryGetLong(block, offset) + memoryGetShort(block, offset + 12);
      total += static_cast<int64_t>(memoryGetDouble(block, offset + 4));
      RuntimeBackgroundTask();
    }
    DoNotOptimize(total);
  }
  RuntimeUnlockObject(AsObject(block));
}

// Copies with memcpy because the double lies at 4 past a multiple of 16, where a plain double
// access would be misaligned. The caller keeps offset plus the size of T within the vector.
template <class T>
void Store(std::vector<uint8_t>& bytes, int32_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

template <class T>
T Load(const std::vector<uint8_t>& bytes, int32_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

void PlainBlockAccesses(State& state) {
  std::vector<uint8_t> bytes(kBlockSize);
  for (auto _ : state) {
    int64_t total = 0;
    for (int32_t i = 0; i < kBlockRounds; ++i) {
      int32_t offset = (i * 16) & (kBlockSize - 16);
      Store<int32_t>(bytes, offset, i);
      Store<double>(bytes, offset + 4, i);
      // Keeps the low 16 bits, so larger counters come back changed: 40,000 is read as -25,536.
      Store<int16_t>(bytes, offset + 12, static_cast<int16_t>(i));
      // Stands between the stores and the loads, so that the values are read back from the vector
      // and not passed on in registers.
      DoNotOptimize(bytes.data());
      total += Load<int32_t>(bytes, offset) + Load<int16_t>(bytes, offset + 12);
      total += static_cast<int64_t>(Load<double>(bytes, offset + 4));
    }
    DoNotOptimize(total);
  }
}

const Case kBlockCase("programs", "24 M typed MemoryBlock reads and writes", 2.0, BlockAccesses, PlainBlockAccesses);

// ---- Start-up to exit with an empty Run ----

const Case kStartCase("programs", "start-up to exit, empty Run", 1.7, RunProgram("empty_run"),
                      RunProgram("plain_empty"));

// ---- A TCP echo over loopback: each reply starts the next message, while the program loops on DoEvents(1) ----

constexpr int kRoundTrips = 1000;
constexpr size_t kMessageSize = 64;

// Prints, once, how much of its wall time the echo spent on the processor.
struct CPUShare {
  // Takes both clocks at construction, and the destructor takes them again, so the scope of the
  // object is the span that is measured.
  explicit CPUShare(const char* who) : who(who) {
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    clock_gettime(CLOCK_MONOTONIC, &wall);
  }
  ~CPUShare() {
    // A body may run several times, and the flag outlives each object, so later runs stay silent.
    if (*reported) return;
    timespec cpuNow, wallNow;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpuNow);
    clock_gettime(CLOCK_MONOTONIC, &wallNow);
    // The nanosecond difference may be negative and still comes out right: from 1.9 s to 3.1 s
    // gives 2 - 0.8 = 1.2 s. With 0.3 s of processor time in that span, the line reports 25%.
    auto seconds = [](timespec a, timespec b) { return double(b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) / 1e9; };
    std::printf("programs   the TCP echo %s keeps the processor busy %.0f%% of its time\n", who,
                100 * seconds(cpu, cpuNow) / seconds(wall, wallNow));
    *reported = true;
  }
  const char* who;
  // Picks the flag by the first letter, so "ours" has its own and any other name shares the plain
  // one. The initializer reads who, which must therefore stay declared before it.
  bool* reported = who[0] == 'o' ? &oursReported : &plainReported;
  // The processor clock counts all threads of the process, not just the one that runs the loop.
  timespec cpu, wall;
  static inline bool oursReported = false, plainReported = false;
};

// Runs both ends of the connection in one process. The server's handler sends back what it reads;
// the client's handler counts the reply and sends the next message. The timed loop sends the first
// message and then lets RuntimeDoEvents drive the exchange until the count is reached.
void Echo(State& state) {
  RuntimeClass* socketClass = RuntimeLookupClass(string("TCPSocket").get());
  auto* server = reinterpret_cast<SocketControl*>(RuntimeNewObject(socketClass));
  auto* client = reinterpret_cast<SocketControl*>(RuntimeNewObject(socketClass));
  SocketListen(server);
  socketDirectConnect(client, string("127.0.0.1").get(), SocketPortGetter(server));
  while (!SocketIsConnected(server) || !SocketIsConnected(client)) RuntimeDoEvents(nullptr, 1);
  int replies = 0;
  string message(std::string(kMessageSize, 'x'), kEncodingUnknown);
  host::AddHandler(server, "DataAvailable", [](SocketControl* self) {
    stringStorage* received = SocketReadAll(self, nullptr);
    SocketWrite(self, received);
    RuntimeUnlockString(received);
  });
  // Captures replies and message by reference, so both must outlive the client's use of this
  // handler. The sockets are closed and released at the end of this function, before those locals
  // go away.
  host::AddHandler(client, "DataAvailable", [&](SocketControl* self) {
    RuntimeUnlockString(SocketReadAll(self, nullptr));
    // The last reply starts no new message. One send from the loop and 999 from here make 1,000
    // round trips, and nothing is left in flight when the next round resets the count.
    if (++replies < kRoundTrips) SocketWrite(self, message.get());
  });
  {
    // The inner scope ends the measurement before the sockets are closed, and connecting was done
    // before it began.
    CPUShare share("ours");
    for (auto _ : state) {
      replies = 0;
      SocketWrite(client, message.get());
      while (replies < kRoundTrips) {
        RuntimeDoEvents(nullptr, 1);
        RuntimeBackgroundTask();
      }
    }
  }
  socketClose(client);
  socketClose(server);
  RuntimeUnlockObject(AsObject(client));
  RuntimeUnlockObject(AsObject(server));
}

// Does the same exchange with bare sockets and one poll loop for both ends. The port is left at 0,
// so the system picks a free one and getsockname reads it back for the client.
void PlainEcho(State& state) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(listener, reinterpret_cast<sockaddr*>(&address), length);
  listen(listener, 1);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Connecting before accept4 does not block a single thread forever, because the kernel completes
  // the handshake for a listening socket and queues the connection.
  Require(connect(client, reinterpret_cast<sockaddr*>(&address), length) == 0, "connect");
  int server = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  int on = 1;
  // Turns off Nagle's algorithm at both ends, so that small messages are sent without waiting for
  // earlier ones to be acknowledged.
  for (int end : {client, server}) setsockopt(end, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // One buffer serves both ends. That works because each message consists of the same letter, so a
  // receive leaves the client's next message intact.
  char bytes[4096];
  std::memset(bytes, 'x', kMessageSize);
  {
    CPUShare share("plain");
    for (auto _ : state) {
      int replies = 0;
      DoNotOptimize(send(client, bytes, kMessageSize, 0));
      while (replies < kRoundTrips) {
        pollfd both[] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        // Waits for at most one millisecond, then the loop checks the count again.
        poll(both, 2, 1);
        if (both[1].revents & POLLIN) {
          ssize_t got = recv(server, bytes, sizeof bytes, 0);
          if (got > 0) DoNotOptimize(send(server, bytes, got, 0));
        }
        // The order of the tests matters: the reply is counted after data has really arrived, and
        // the count then decides whether another message goes out.
        if ((both[0].revents & POLLIN) && recv(client, bytes, sizeof bytes, 0) > 0 && ++replies < kRoundTrips) {
          DoNotOptimize(send(client, bytes, kMessageSize, 0));
        }
      }
    }
  }
  for (int end : {client, server, listener}) close(end);
}

const Case kEchoCase("programs", "TCP echo on loopback, DoEvents(1) loop, 64-byte round trip", 1.5, Echo, PlainEcho);

// ---- Word count of 10 MB with a Dictionary, against a map of lowered words ----

constexpr size_t kTextSize = 10'000'000;

// Makes the text once and shares it, so both word counts read the same lines and neither pays for
// making them in its timed loop. The fixed seed also repeats the text from one run of the program
// to the next.
const std::vector<std::string>& TextLines() {
  static const std::vector<std::string> lines = [] {
    std::mt19937 random(7);
    std::vector<std::string> vocabulary;
    for (int i = 0; i < 20'000; ++i) {
      std::string word;
      // Draws the length once, from 2 to 10 letters, and then adds letters until the word has it.
      for (size_t letters = 2 + random() % 9; word.size() < letters;) {
        char letter = static_cast<char>('a' + random() % 26);
        // About one letter in eight is a capital, which gives the lowering in both programs
        // something to change.
        word += random() % 8 ? letter : static_cast<char>(std::toupper(letter));
      }
      vocabulary.push_back(word);
    }
    std::vector<std::string> made;
    for (size_t size = 0; size < kTextSize;) {
      std::string line;
      for (int words = 0; words < 12; ++words) {
        // A few words are far more common than the rest, as in prose.
        size_t index = random() % 4 ? random() % 200 : random() % vocabulary.size();
        line += (words ? " " : "") + vocabulary[index];
      }
      // The extra one counts a line break that is not stored in the line.
      size += line.size() + 1;
      made.push_back(std::move(line));
    }
    return made;
  }();
  return lines;
}

// Converts the lines to strings before the timed loop, then splits, lowers and counts them through
// library calls. Every string, key and count obtained for a word is released before the next word.
void CountWords(State& state) {
  std::vector<string> lines;
  for (const std::string& line : TextLines()) lines.emplace_back(line, kEncodingUTF8);
  RuntimeClass* dictionaryClass = RuntimeLookupDictionaryClass();
  string space(" ");
  for (auto _ : state) {
    auto* counts = reinterpret_cast<DictionaryObject*>(RuntimeNewObject(dictionaryClass));
    RuntimeObject* zero = Int32ToVariant(0);
    for (const string& line : lines) {
      RuntimeArray* words = StringSplit(line.get(), space.get());
      // UBound gives the last index and not the count, hence the <= in the loop.
      int32_t last = words->ops->UBound(words, 1);
      for (int32_t i = 0; i <= last; ++i) {
        stringStorage* word = Slot<stringStorage*(RuntimeArray*, int32_t)>(words->ops->Get)(words, i);
        stringStorage* lowered = StringLCase(word);
        RuntimeObject* key = StringToVariant(lowered);
        // Passing zero as the default spares a separate test for new words: the first sight of a
        // word gives 0 and stores 1, the second gives 1 and stores 2. The result is released on
        // each pass even if it is the default, apart from the release of zero itself after the
        // last line.
        RuntimeObject* count = DictionaryLookup(counts, key, zero);
        RuntimeObject* more = Int32ToVariant(VariantToInt32(count) + 1);
        dictionaryValueSetter(counts, key, more);
        RuntimeUnlockObject(more);
        RuntimeUnlockObject(count);
        RuntimeUnlockObject(key);
        RuntimeUnlockString(lowered);
        RuntimeUnlockString(word);
        RuntimeBackgroundTask();
      }
      RuntimeUnlockObject(AsObject(words));
    }
    DoNotOptimize(dictionaryCount(counts));
    RuntimeUnlockObject(zero);
    RuntimeUnlockObject(AsObject(counts));
  }
}

void CountPlainWords(State& state) {
  const std::vector<std::string>& lines = TextLines();
  for (auto _ : state) {
    std::unordered_map<std::string, int32_t> counts;
    for (const std::string& line : lines) {
      for (size_t start = 0; start <= line.size();) {
        // find returns npos after the last space, and min turns that into the end of the line. For
        // "ab cd" the words span 0 to 2 and 3 to 5; start then becomes 6, past the size of 5, and
        // the loop ends.
        size_t end = std::min(line.find(' ', start), line.size());
        std::string word = line.substr(start, end - start);
        // tolower is undefined for negative values other than EOF, so the character goes through
        // unsigned char first.
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A new word enters the map with a count of zero, so this one step both adds and counts
        // it.
        ++counts[word];
        start = end + 1;
      }
    }
    DoNotOptimize(counts.size());
  }
}

const Case kWordsCase("programs", "word count of 10 MB with a Dictionary", 1.1, CountWords, CountPlainWords);

}  // namespace
}  // namespace duzevu::bench
