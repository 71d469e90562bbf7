/*
 * Follows objects from their creation through reference counting to their destruction, with
 * classes built on the spot by ClassBuilder. Hooks, nodes and monitors add letters to one shared
 * log as they run, so comparing a single string checks both which of them ran and in what order.
 * Objects that die while another is being destroyed normally wait in a queue, and much of what is
 * checked here concerns that queue: its order, its need for memory and what weak references see
 * meanwhile. The later tests cover casts, the list of live objects, event handlers, delegates,
 * tracing probes and packed properties.
 */
#include "core/objects/objects.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>

#include "base/sanitizers.h"
#include "core/arrays/arrays.h"
#include "core/definitions/class_table.h"
#include "core/exceptions/raise.h"
#include "core/objects/classes.h"
#include "core/objects/weak_refs.h"
#include "support/memory.h"
#include "support/probes.h"
#include "support/testing.h"

namespace duzevu {
namespace {

using host::ClassBuilder;

// Global because hooks are plain function pointers and have nowhere else to keep what they saw.
// The fixture empties it before each test.
std::string sLog;

// Each letter makes a function of its own, so the same body can serve as several hooks that the
// log tells apart.
template <char letter>
void Log(RuntimeObject*) {
  sLog += letter;
}

struct Node : RuntimeObject {
  char name;
  Ref<> first, second;
};

RuntimeClass* NodeClass() {
  auto finalizer = +[](Node* self) {
    // The record's Refs are let go here by hand. Both go before the node logs its own name, so an
    // owner's letter ahead of its children's shows that the children were queued and not destroyed
    // on the spot. A node named 0 logs nothing.
    self->first = self->second = nullptr;
    if (self->name) sLog += self->name;
  };
  static RuntimeClass* nodeClass = ClassBuilder("Node").Instance<Node>().Finalizer(finalizer).Build();
  return nodeClass;
}

Ref<Node> NewNode(char name, Ref<> first = {}, Ref<> second = {}) {
  auto node = Adopt(static_cast<Node*>(RuntimeNewObject(NodeClass())));
  node->name = name;
  // Assigning to the two Refs relies on a new object's fields being zero, as otherwise the
  // assignment would release whatever the memory held before.
  node->first = first;
  node->second = second;
  return node;
}

class Objects : public testing::Test {
  void SetUp() override { sLog.clear(); }
  ObjectLeakCheck leaks_;
};

TEST_F(Objects, RunTheirHooksInOrder) {
  auto* base = ClassBuilder("Base").Constructor(Log<'C'>).Destructor(Log<'D'>).Finalizer(Log<'F'>).Build();
  auto* derived = ClassBuilder("Derived", base).Constructor(Log<'c'>).Destructor(Log<'d'>).Finalizer(Log<'f'>).Build();
  SetObjectDestructionMonitor(Log<'m'>);
  RuntimeUnlockObject(RuntimeNewObject(derived));
  // The monitor is one for the whole process and would go on logging the objects of later tests if
  // it were left set.
  SetObjectDestructionMonitor(nullptr);
  // Constructors run from the root down (C, c). Both destructors run from the derived class up (d,
  // D) before the first finalizer does (f, F), and the monitor comes last.
  EXPECT_EQ(sLog, "CcdDfFm");
}

TEST_F(Objects, RunTheHooksOfAClassAboveOneWithout) {
  auto* destroyed = ClassBuilder("Destroyed").Destructor(Log<'D'>).Build();
  auto* finalized = ClassBuilder("Finalized").Finalizer(Log<'F'>).Build();
  for (auto [base, log] : {std::pair{destroyed, "D"}, {finalized, "F"}}) {
    sLog.clear();
    // Neither Plain nor Between has a hook, so the one that runs has to be found two levels up.
    RuntimeUnlockObject(RuntimeNewObject(ClassBuilder("Plain", ClassBuilder("Between", base).Build()).Build()));
    EXPECT_EQ(sLog, log);
  }
}

TEST_F(Objects, RunAHookThatAClassAboveGainedAfterTheyWereMade) {
  auto* base = ClassBuilder("Base").Build();
  auto* plain = ClassBuilder("Plain", ClassBuilder("Between", base).Build()).Build();
  RuntimeObject* object = RuntimeNewObject(plain);
  // Set after the derived classes and the object exist. A list of hooks settled when Plain was
  // built would miss it, and the object would leave without its finalizer.
  base->finalizer = Log<'F'>;
  RuntimeUnlockObject(object);
  EXPECT_EQ(sLog, "F");
}

// Logs its letter as it goes.
struct Mark {
  char letter;
  ~Mark() {
    // The fields of a new object are zero, so a mark without a letter goes silently.
    if (letter) sLog += letter;
  }
};
struct Inner : RuntimeObject {
  Mark inner;
};
struct Outer : Inner {
  Mark outer;
};

TEST_F(Objects, LoseTheirRecordsMembersOnceEveryFinalizerHasRun) {
  RuntimeClass* inner = ClassBuilder("Inner")
                            .Instance<Inner>()
                            .Finalizer(+[](Inner* self) {
                              sLog += 'F';
                              // This call does not end the members itself but leaves them until
                              // the finalizers of all levels have run, so a finalizer further up
                              // still finds them whole.
                              DestroyMembersLast(self);
                            })
                            .Build();
  RuntimeClass* outer = ClassBuilder("Outer", inner)
                            .Instance<Outer>()
                            .Finalizer(+[](Outer* self) {
                              sLog += 'f';
                              DestroyMembersLast(self);
                            })
                            .Build();
  auto* object = static_cast<Outer*>(RuntimeNewObject(outer));
  object->inner.letter = 'I', object->outer.letter = 'o';
  // Outside a destruction the finalizer logs its f and the members stay, so the object can still
  // be released properly below.
  object->classPtr->finalizer(object);  // as compiled code may, on a live object
  EXPECT_EQ(sLog, "f");
  SetObjectDestructionMonitor(Log<'m'>);
  RuntimeUnlockObject(object);
  SetObjectDestructionMonitor(nullptr);
  // The first f is from the direct call. Then the finalizers run as f and F, after them the
  // members go, the derived class's o before the inherited I, and the monitor's m ends the list.
  EXPECT_EQ(sLog, "ffFoIm");
}

TEST_F(Objects, AreRevivedByADestructorThatKeepsThem) {
  static Ref<> kept;
  auto keepOnce = +[](RuntimeObject* self) {
    // The log is empty just the first time, so the first destruction is called off by the new
    // reference and the second goes through.
    if (sLog.empty()) kept = Ref(self);
    sLog += 'd';
  };
  auto object = Adopt(RuntimeNewObject(ClassBuilder("Phoenix").Destructor(keepOnce).Finalizer(Log<'f'>).Build()));
  auto weak = NewWeakRef(object.get());
  object = nullptr;
  // The reference taken in the destructor is the only one left, and the weak reference must still
  // find the object, since it never went.
  EXPECT_EQ(kept->refCount, 1);
  EXPECT_EQ(Adopt(ResolveWeakRef(weak.get())), kept);
  kept = nullptr;
  // The destructor runs once for each attempt, the finalizer only when the object really goes.
  EXPECT_EQ(sLog, "ddf");
}

// The program's class "WeakRef" made without room for the two words of a weak reference gets no instance, which would
// have them written past its end: a weak delegate, as a weak reference, is refused as without the class at all.
TEST_F(Objects, GetNoWeakReferenceOfAClassTooSmallForOne) {
  RuntimeDestroyClass(FindClassByName("WeakRef"));
  RuntimeClass* small = ClassBuilder("WeakRef").InstanceSize(sizeof(RuntimeObject)).Build();
  auto target = NewNode(0);
  {
    ReportCatcher reports;
    EXPECT_EQ(Raised([&] { NewWeakRef(target.get()); }), "NilObjectException");
    // The last argument asks for a weak delegate, which holds its target through a weak reference
    // and so needs the same class.
    EXPECT_EQ(Raised([&] { RuntimeCreateDelegate(AsCode(Log<'e'>), AsCode(Log<'c'>), target.get(), nullptr, true); }),
              "NilObjectException");
    EXPECT_EQ(reports.Take().size(), 2u);
  }
  RuntimeDestroyClass(small);
  // Puts back a class of full size for the tests that follow. Its finalizer takes a dying
  // reference off the table, which would otherwise keep pointing at it.
  ClassBuilder("WeakRef").Instance<WeakRefObject>().Finalizer(UnregisterWeakRef).Build();
  EXPECT_TRUE(NewWeakRef(target.get()));
}

// The table of weak references takes memory for each new target. Without it the reference is left pointing at nothing
// and OutOfMemoryException is raised, and those listed before stay whole. Only the addresses of the targets are used.
TEST_F(Objects, WeakReferencesRaiseWithoutRoomForANewTarget) {
  if (kAddressSanitized) GTEST_SKIP() << "the sanitizer reserves the address space that the limit counts";
  constexpr size_t kRefs = 1 << 19;
  // Both vectors are made before the limit applies, so that inside it the memory goes to the table
  // of weak references.
  std::vector<WeakRefObject> refs(kRefs);
  std::vector<char> targets(kRefs);
  auto target = [&](size_t index) { return reinterpret_cast<RuntimeObject*>(&targets[index]); };
  EXPECT_TRUE(HoldsWithinMemory(4 << 20, [&] {
    size_t listed = 0;
    bool refused = Raised([&] {
                     for (; listed < kRefs; ++listed) {
                       // When this is refused, listed keeps the index of the refused reference,
                       // whose mTarget must be null, while the ones below it are registered.
                       RegisterWeakRef(&refs[listed], target(listed));
                       if (ExceptionPending()) return;
                     }
                   }) == "OutOfMemoryException";
    errno = 0;  // the refusal is the outcome looked for
    if (!refused || listed == 0 || refs[listed].mTarget) return false;
    UnregisterWeakRef(&refs[0]);
    // Target 1 is in the table already, so another reference to it can be listed even now. Taking
    // that one off again must leave refs[1] in place.
    RegisterWeakRef(&refs[listed], target(1));
    bool joined = refs[listed].mTarget == target(1) && refs[1].mTarget == target(1);
    UnregisterWeakRef(&refs[listed]);
    return joined && !refs[0].mTarget && refs[1].mTarget == target(1);
  }));
}

// An unlock takes one reference away, and only the last one's going destroys the object, whether it leaves at once or
// runs its hooks; one at count 0 is uncounted and stays.
TEST_F(Objects, LeaveWithTheirLastReferenceOnly) {
  RuntimeClass* hooked = ClassBuilder("Hooked").Destructor(Log<'d'>).Build();
  RuntimeClass* plain = ClassBuilder("Plain").Build();
  struct {
    int32_t refs, left;
  } cases[] = {{3, 2}, {2, 1}, {1, 0}, {0, 0}, {-1, -1}};
  // Each pair gives the count before one unlock and the count after it. For the pair 1, 0 the
  // object is gone, so its count is not read.
  for (RuntimeClass* objectClass : {hooked, plain}) {
    for (auto [refs, left] : cases) {
      sLog.clear();
      RuntimeObject* object = RuntimeNewObject(objectClass);
      int32_t count = CountAllocatedObjects();
      object->refCount = refs;
      RuntimeUnlockObject(object);
      bool destroyed = refs == 1;
      std::string what = (objectClass == hooked ? "hooked, " : "plain, ") + std::to_string(refs);
      EXPECT_EQ(CountAllocatedObjects(), count - destroyed) << what;
      EXPECT_EQ(sLog, destroyed && objectClass == hooked ? "d" : "") << what;
      if (destroyed) continue;
      EXPECT_EQ(object->refCount, left) << what;
      // The survivors are given a count of 1 so that one more unlock frees them, including those
      // at 0 or -1, which an unlock leaves alone.
      object->refCount = 1;
      RuntimeUnlockObject(object);
    }
  }
}

TEST_F(Objects, DieAfterTheirOwnerAndLastQueuedFirst) {
  // The finalizer of a lets go of second before first, since the chained assignment works from the
  // right. So c is queued before b, and taking the last queued first gives a, b, c.
  NewNode('a', NewNode('b'), NewNode('c'));
  EXPECT_EQ(sLog, "abc");

  Ref<> chain;
  // Destroying each node inside the one that held it would nest a million calls and overflow the
  // stack. The queue keeps the depth constant.
  for (int i = 0; i < 1'000'000; ++i) chain = NewNode(0, chain);
}

// One that runs nothing of its own, and could leave at once, still waits for the destruction under way.
TEST_F(Objects, WaitForTheDestructionUnderWayThoughTheyRunNothing) {
  static int32_t countInFinalizer;
  auto finalizer = +[](Node* self) {
    self->first = nullptr;
    // The plain object has lost its last reference by now but must still be counted, because it
    // waits until its owner is done. Afterwards both are gone, which makes two fewer.
    countInFinalizer = CountAllocatedObjects();
  };
  auto owner =
      Adopt(static_cast<Node*>(RuntimeNewObject(ClassBuilder("Owner", NodeClass()).Finalizer(finalizer).Build())));
  owner->first = Adopt(RuntimeNewObject(ClassBuilder("Plain").Build()));
  int32_t count = CountAllocatedObjects();
  owner = nullptr;
  EXPECT_EQ(countInFinalizer, count);
  EXPECT_EQ(CountAllocatedObjects(), count - 2);
}

// Without room to wait for the destruction under way, an object that dies during it leaves at once, within it.
TEST_F(Objects, LeaveWithinADestructionWithoutRoomToWait) {
  if (kAddressSanitized) GTEST_SKIP() << "the sanitizer ends the program at the refused allocation";
  constexpr int32_t kCount = 1 << 20;  // 8 MB of waiting objects
  auto owner = NewArray(kArrayObject, kCount);
  RuntimeClass* plain = ClassBuilder("Plain").Build();
  // Written straight into the array's data, so the reference that RuntimeNewObject returns passes
  // to the array without being counted again.
  for (int32_t i = 0; i < kCount - 1; ++i) static_cast<RuntimeObject**>(owner->data)[i] = RuntimeNewObject(plain);
  SetElement(owner.get(), kCount - 1, NewNode('x', NewNode('y')));
  int32_t before = CountAllocatedObjects();
  EXPECT_TRUE(HoldsWithinMemory(2 << 20, [&] {
    owner = nullptr;
    errno = 0;
    // Gone are the array itself, its kCount - 1 plain objects, and the nodes x and y: kCount + 2
    // in all. The order of x and y is left open.
    return CountAllocatedObjects() == before - kCount - 2 && sLog.size() == 2;
  }));
}

TEST_F(Objects, AreOutOfReachOfWeakReferencesWhileQueued) {
  static Ref<WeakRefObject> weak;
  auto finalizer = +[](Node* self) {
    self->first = nullptr;
    // The node has no references left but its memory is still there, waiting in the queue.
    // Resolving the weak reference now would revive an object that is certain to go.
    EXPECT_EQ(ResolveWeakRef(weak.get()), nullptr);
  };
  auto owner =
      Adopt(static_cast<Node*>(RuntimeNewObject(ClassBuilder("Owner", NodeClass()).Finalizer(finalizer).Build())));
  owner->first = NewNode('x');
  // Three references to one target, of which the middle one is kept: clearing the vector takes
  // away its neighbours on both sides, and it must stay listed.
  std::vector chain{NewWeakRef(owner->first.get()), NewWeakRef(owner->first.get()), NewWeakRef(owner->first.get())};
  weak = chain[1];
  chain.clear();
  owner = nullptr;
  // A static outlives the test, so the weak reference is let go by hand before the fixture looks
  // for leaks.
  weak = nullptr;
  EXPECT_EQ(sLog, "x");
}

// Memory of a freed object goes first to the next object of its size.
TEST_F(Objects, StartFreshInTheMemoryOfOnesThatDied) {
  auto old = NewNode('o', NewNode(0));
  auto oldWeak = NewWeakRef(old.get());
  RuntimeObject* slot = old.get();
  old = nullptr;
  std::vector<Ref<Node>> made;
  // Stops as soon as a node stands where the old one stood. The limit of 1000 ends the search when
  // the memory does not come back, as under the address sanitizer.
  for (int i = 0; i < 1000 && (made.empty() || made.back().get() != slot); ++i) made.push_back(NewNode(0));
  for (const Ref<Node>& node : made) {
    EXPECT_EQ(std::tuple(node->name, node->first.get(), node->second.get()), std::tuple(0, nullptr, nullptr));
  }
  // The old reference must stay at nothing even when a new object has the very address that it
  // used to point to.
  EXPECT_EQ(ResolveWeakRef(oldWeak.get()), nullptr);
  auto newWeak = NewWeakRef(made.back().get());
  EXPECT_EQ(Adopt(ResolveWeakRef(newWeak.get())), made.back());
  made.clear();
  EXPECT_EQ(ResolveWeakRef(newWeak.get()), nullptr);
  EXPECT_EQ(ResolveWeakRef(oldWeak.get()), nullptr);
  EXPECT_EQ(sLog, "o");
}

TEST_F(Objects, StartWithZeroesAfterTheHeaderWhateverTheirSize) {
  for (uint32_t size = sizeof(RuntimeObject) + 1; size <= 300; ++size) {
    RuntimeClass* sized = ClassBuilder("Sized").InstanceSize(size).Build();
    RuntimeObject* dirty = RuntimeNewObject(sized);
    // dirty + 1 steps over one whole header, to the first byte that belongs to the class. At the
    // smallest size one byte follows it, which would show clearing that is rounded down to whole
    // words.
    std::memset(dirty + 1, 0xA5, size - sizeof(RuntimeObject));
    RuntimeUnlockObject(dirty);
    RuntimeObject* fresh = RuntimeNewObject(sized);
    auto* tail = reinterpret_cast<const uint8_t*>(fresh + 1);
    EXPECT_EQ(std::count(tail, tail + size - sizeof(RuntimeObject), 0), size - sizeof(RuntimeObject)) << size;
    RuntimeUnlockObject(fresh);
  }
}

TEST_F(Objects, AreTestedAgainstClassesAndInterfaces) {
  auto* shape = ClassBuilder("Shape").AsInterface().Build();
  auto* solid = ClassBuilder("Solid", shape).AsInterface().Method("Draw%%", nullptr).Build();
  auto* box = ClassBuilder("Box").Implements(solid).Method("Draw%%", Log<'b'>).Build();
  auto crate = Adopt(RuntimeNewObject(ClassBuilder("Crate", box).Method("Draw%%", Log<'c'>).Build()));

  // Box names Solid alone, and Shape comes with it as the interface that Solid extends. Without a
  // class to test against, an object passes, while a null object passes no test.
  for (RuntimeClass* it : {box, solid, shape, static_cast<RuntimeClass*>(nullptr)}) {
    EXPECT_TRUE(RuntimeObjectIsa(crate.get(), it));
    EXPECT_FALSE(RuntimeObjectIsa(nullptr, it));
  }
  // Crate's own Draw must fill the slot, although it is Box that implements the interface.
  EXPECT_EQ(RuntimeLookupInterfaceVtable(crate.get(), solid)[0], AsCode(Log<'c'>));
  // Being a Shape by way of Solid is enough for the test and the cast, but the table is found
  // under the interface that the class itself names.
  EXPECT_EQ(Raised([&] { RuntimeLookupInterfaceVtable(crate.get(), shape); }), "IllegalCastException");
  EXPECT_EQ(Raised([&] { RuntimeCheckCast(crate.get(), NodeClass()); }), "IllegalCastException");
  EXPECT_EQ(Adopt(RuntimeCheckCast(crate.get(), shape)), crate);
}

TEST_F(Objects, AreListedNewestFirstByTheRuntimeModule) {
  // The variable again holds older a second time, which is the count of 2 expected below. The list
  // starts with the newest object, so older is at 1 until newer goes and then at 0.
  auto older = NewNode(0), newer = NewNode(0), again = older;
  int32_t id = RuntimeDebugObjectID(1);
  EXPECT_NE(RuntimeDebugObjectID(0), id);
  newer = nullptr;
  EXPECT_EQ(RuntimeDebugObjectID(0), id);
  EXPECT_EQ(RuntimeDebugObjectRefs(0), 2);
  EXPECT_EQ(TakeText(RuntimeDebugObjectClass(0)), "Node");
  // An index just past the last object gives 0, which is why 0 may not be the identifier of a live
  // one.
  EXPECT_EQ(RuntimeDebugObjectID(RuntimeDebugObjectCount()), 0);
  EXPECT_GT(RuntimeDebugMemoryUsed(), 0);

  // An identifier is never another object's, not even one's made where a freed object stood (the address sanitizer
  // keeps freed memory from coming back at once).
  newer = NewNode(0);
  RuntimeObject* place = newer.get();
  int32_t freed = RuntimeDebugObjectID(0);
  newer = nullptr;
  newer = NewNode(0);
  if (!kAddressSanitized) {
    ASSERT_EQ(newer.get(), place);
  }
  EXPECT_NE(RuntimeDebugObjectID(0), freed);
  EXPECT_NE(RuntimeDebugObjectID(0), 0);
}

// C linkage keeps the name plain, since a delegate's target is later read back as the text OnRing.
extern "C" void OnRing(RuntimeObject*) {}

TEST_F(Objects, TakeOneHandlerAnEvent) {
  auto* bellClass = ClassBuilder("Bell").Event("Ring").Event("Crack").Build();
  auto bell = Adopt(RuntimeNewObject(ClassBuilder("OldBell", bellClass).Handles("Crack", Log<'!'>).Build()));
  RuntimeCode code = AsCode(OnRing);
  auto delegate = Adopt(RuntimeCreateDelegate(code, code, NewNode('t').get(), nullptr, false));
  auto rings = [&] { return RuntimeIsEventHandled(bell.get(), string("bell").get(), string("ring").get()); };
  auto remove = [&] { RuntimeRemoveEventHandler(bell.get(), 0, code, delegate.get()); };

  EXPECT_EQ(Raised(remove), "RuntimeException");
  // Crack is event 1 and already has a handler from the class OldBell, so an instance cannot add
  // another.
  EXPECT_EQ(UTF8Of(host::Try([&] { RuntimeAddEventHandler(bell.get(), 1, code, nullptr); })->Message),
            "Attempting to add a handler for an event that was already handled.");
  RuntimeAddEventHandler(bell.get(), 0, code, delegate.get());
  // The handler went into a table of the instance's own. The class's row stays empty, so other
  // bells do not ring with this one.
  EXPECT_EQ(bellClass->events.rows[0].code, nullptr);

  ReportCatcher reports;
  // Without the delegate that was added nothing matches, so the handler stays and the call is
  // reported. It goes when the same delegate is given.
  RuntimeRemoveEventHandler(bell.get(), 0, code, nullptr);
  EXPECT_EQ(reports.Take().size(), 1u);
  EXPECT_TRUE(rings());
  remove();
  EXPECT_FALSE(rings());
  EXPECT_DEATH(RuntimeAddEventHandler(bell.get(), -1, code, nullptr), "events.count > index");
  RuntimeAddEventHandler(bell.get(), 0, code, delegate.get());  // which the bell releases as it dies
}

// Names come from the program in any encoding, and a report shows them as the console shows text.
TEST_F(Objects, NameAnEventOrClassInTheirReportsAsText) {
  auto bell = Adopt(RuntimeNewObject(ClassBuilder("Bell").Event("Ring").Build()));
  struct {
    TextEncoding encoding;
    const char* name;
  } cases[] = {{kEncodingUTF16, "Clé日"},
               {kEncodingUTF16BE, "Clé日"},
               {kEncodingUTF32LE, "Clé日"},
               {kEncodingMacRoman, "Clé"},
               {0x201, "Clé"},
               {0xA01, "日本"},
               {0xC02, "Clé"}};
  for (auto [encoding, name] : cases) {
    ReportCatcher reports;
    // None of the names exist, so the three calls make one report each: for an unknown event, for
    // a class that is no ancestor, and for an event that a known class lacks.
    RuntimeInstallInstanceEventHandler(bell.get(), Text(name, encoding).get(), AsCode(OnRing));
    RuntimeIsEventHandled(bell.get(), Text(name, encoding).get(), string("Ring").get());
    RuntimeIsEventHandled(bell.get(), string("Bell").get(), Text(name, encoding).get());
    EXPECT_THAT(reports.Take(),
                ElementsAre("false: Event "s + name + " not found.", "classPtr: Object does not inherit from "s + name,
                            "false: Bell does not have an event named "s + name))
        << std::hex << encoding;
  }
  ReportCatcher reports;
  RuntimeInstallInstanceEventHandler(bell.get(), string("Cl\xC1"sv, 14).get(), AsCode(OnRing));  // Mac Tamil
  // The byte that cannot be turned into console text is shown as it stands, and the report is
  // still made.
  EXPECT_THAT(reports.Take(), ElementsAre("false: Event Cl\xC1 not found."));
}

TEST_F(Objects, AreHeldByDelegatesUnlessWeakly) {
  RuntimeCode code = AsCode(OnRing);
  string type = "Action";
  auto target = NewNode('t');
  auto make = [&](bool weak) { return Adopt(RuntimeCreateDelegate(code, code, target.get(), type.get(), weak)); };
  Ref<> strong = make(false), weak = make(true);
  // Two strong delegates with the same code and target are equal though they are separate objects.
  // Two weak ones are not, even with the same target.
  EXPECT_TRUE(RuntimeCompareDelegates(strong.get(), make(false).get()));
  EXPECT_FALSE(RuntimeCompareDelegates(weak.get(), make(true).get()));
  EXPECT_EQ(TakeText(DelegateTargetGetter(weak.get())), "OnRing");
  EXPECT_TRUE(RuntimeDelegateIsA(weak.get(), string("ACTION").get()));
  EXPECT_EQ(Raised([&] { RuntimeCheckDelegateCast(weak.get(), string("Other").get()); }), "IllegalCastException");

  target = nullptr;
  // The test's own reference is gone, but the strong delegate keeps the node alive. When that goes
  // too, the node dies at once, although the weak delegate remains.
  EXPECT_EQ(sLog, "");
  strong = nullptr;
  EXPECT_EQ(sLog, "t");
}

// Logs a hook's kind and the level of its class, 0 at the root.
template <char kind, int level>
void LogLevel(RuntimeObject*) {
  sLog += kind;
  sLog += char('0' + level);
}
// The level is a template argument and has to be known at compile time. This table lets the loops
// below choose a hook by a level known only at run time.
template <char kind>
constexpr RuntimeObjectHook kLevelHooks[] = {LogLevel<kind, 0>, LogLevel<kind, 1>, LogLevel<kind, 2>,
                                             LogLevel<kind, 3>};

// The monitor sees every object that dies, among them the handler's delegate and its node, so it
// logs just the one that is stored here.
RuntimeObject* sWatchedInstance;

// However an instance leaves, at once or by calls, a program sees the same, and the same again with a tracer attached,
// which sends every release the long way: the constructors run root first; only the last reference's going ends it;
// then its destructors and its finalizers run, most derived first, each set when the class was made or after the
// instance was, at any level above it; a monitor sees it go, its own event table lets go of its handlers, its weak
// references read Nil, and it is off the list of live objects. Sizes lie on both sides of the small-block cut.
TEST_F(Objects, LeaveAlikeAtOnceOrByCalls) {
  const uint32_t sizes[] = {sizeof(RuntimeObject), sizeof(RuntimeObject) + 16, small_blocks::kLargest,
                            small_blocks::kLargest + 1, 300};
  constexpr int kLevels = 4;
  std::vector<std::vector<RuntimeClass*>> chains;  // a class of each level, by size
  for (uint32_t size : sizes) {
    auto& chain = chains.emplace_back();
    chain.push_back(ClassBuilder("Level0").InstanceSize(size).Event("Ring").Build());
    for (int level = 1; level < kLevels; ++level) {
      chain.push_back(ClassBuilder("Level" + std::to_string(level), chain.back()).Build());
    }
  }
  auto monitor = +[](RuntimeObject* dying) {
    if (dying == sWatchedInstance) sLog += 'm';
  };
  RuntimeCode code = AsCode(OnRing);
  // The seed is fixed and the generator's sequence is set by the standard, so a failing round
  // comes out the same on the next run.
  std::mt19937 random(526);
  for (int round = 0; round < 4000; ++round) {
    std::vector<RuntimeClass*>& chain = chains[random() % std::size(sizes)];
    int depth = random() % kLevels;
    bool traced = random() % 4 == 0, monitored = random() % 6 == 0, weak = random() % 6 == 0,
         handled = random() % 6 == 0;
    int32_t refs = 1 + random() % 3;
    struct Hooks {
      // The flag late puts off the destructor and finalizer of that level until the instance
      // exists. Constructors are set beforehand in any case, since later they would not run.
      bool constructor, destructor, finalizer, late;
    };
    std::vector<Hooks> hooks(depth + 1);
    for (Hooks& it : hooks) it = {random() % 5 == 0, random() % 5 == 0, random() % 5 == 0, random() % 2 == 0};
    auto setHooks = [&](bool late) {
      for (int level = 0; level <= depth; ++level) {
        if (hooks[level].late != late) continue;
        if (hooks[level].destructor) chain[level]->destructor = kLevelHooks<'d'>[level];
        if (hooks[level].finalizer) chain[level]->finalizer = kLevelHooks<'f'>[level];
      }
    };
    std::string expected, made;
    for (int level = 0; level <= depth; ++level) {
      if (hooks[level].constructor) made += "c" + std::to_string(level);
      chain[level]->constructor = hooks[level].constructor ? kLevelHooks<'c'>[level] : nullptr;
    }
    // With depth 2, destructors at levels 0 and 2 and a finalizer at level 1, this gives d2d0f1. A
    // monitor then adds m and a handler h.
    for (char kind : {'d', 'f'}) {
      for (int level = depth; level >= 0; --level) {
        if (kind == 'd' ? hooks[level].destructor : hooks[level].finalizer) expected += kind + std::to_string(level);
      }
    }
    if (monitored) expected += 'm';
    // The node goes last: the instance's table holds the delegate, which holds the node, and both
    // wait in turn for the destruction before them.
    if (handled) expected += 'h';
    std::string what = "round " + std::to_string(round) + ", level " + std::to_string(depth) + ", size " +
                       std::to_string(chain[0]->instanceSize);

    sLog.clear();
    setHooks(false);
    int32_t count = CountAllocatedObjects();
    RuntimeObject* object = RuntimeNewObject(chain[depth]);
    ASSERT_EQ(sLog, made) << what;
    sLog.clear();
    setHooks(true);
    if (handled) {
      // The handler's delegate holds a node, which goes when the instance's own table lets go of it.
      auto delegate = Adopt(RuntimeCreateDelegate(code, code, NewNode('h').get(), nullptr, false));
      RuntimeAddEventHandler(object, 0, code, delegate.get());
    }
    Ref<WeakRefObject> reference = weak ? NewWeakRef(object) : nullptr;
    int32_t live = CountAllocatedObjects();
    for (int32_t i = 1; i < refs; ++i) RuntimeLockObject(object);
    {
      // Attached only around the releases, and detached at the end of the block. The object is
      // made the same way in traced and untraced rounds.
      std::optional<TracerAttached> tracer;
      if (traced) tracer.emplace();
      sWatchedInstance = object;
      if (monitored) SetObjectDestructionMonitor(monitor);
      for (int32_t i = 1; i < refs; ++i) {
        RuntimeUnlockObject(object);
        // The releases before the last only lower the count: with 3 references it reads 2 and then
        // 1, with nothing logged and nothing gone.
        ASSERT_EQ(object->refCount, refs - i) << what;
      }
      ASSERT_EQ(sLog, "") << what;
      ASSERT_EQ(CountAllocatedObjects(), live) << what;
      RuntimeUnlockObject(object);
      SetObjectDestructionMonitor(nullptr);
    }
    EXPECT_EQ(sLog, expected) << what << (traced ? ", traced" : "") << (monitored ? ", monitored" : "")
                              << (weak ? ", weak" : "") << (handled ? ", handled" : "");
    if (reference) {
      EXPECT_EQ(ResolveWeakRef(reference.get()), nullptr) << what;
    }
    // The weak reference is an object itself and has to go before the count can return to what it
    // was at the start of the round.
    reference = nullptr;
    EXPECT_EQ(CountAllocatedObjects(), count) << what;
    // The classes serve all rounds, and a round sets hooks only up to its own depth, so one left
    // here would run unexpectedly in a later round.
    for (RuntimeClass* level : chain) level->constructor = level->destructor = level->finalizer = nullptr;
  }
}

// A tracer that listens to the unlock probe, to the destruction probe or to both sees each fire with its arguments at
// every release, and nothing of the one it does not listen to, whichever way the instance leaves; and the instance's
// hooks run as they do with no tracer there. An uncounted instance fires neither.
TEST_F(Objects, FireTheProbesThatATracerListensTo) {
  RuntimeClass* base = ClassBuilder("Base").Event("Ring").Build();
  RuntimeClass* derived = ClassBuilder("Derived", base).Build();
  RuntimeCode code = AsCode(OnRing);
  struct Case {
    const char* what;
    // Null stands for an array of integers, which is released by the same call as an instance.
    RuntimeClass* objectClass;
    char hooks;   // 'd' a destructor, 'f' a finalizer, set after the instance was made, on the root class
    char events;  // 'h' a handler of its own, 'r' one added and removed
    bool weak;
  };
  const Case cases[] = {{"bare", base, 0, 0, false},
                        {"derived", derived, 0, 0, false},
                        {"destructor", derived, 'd', 0, false},
                        {"finalizer", base, 'f', 0, false},
                        {"handled", derived, 0, 'h', false},
                        {"handled, removed", base, 0, 'r', false},
                        {"weak", derived, 0, 0, true},
                        {"array", nullptr, 0, 0, false}};
  using Probes = std::vector<std::string_view>;
  for (const Probes& listened :
       {Probes{}, Probes{"object__unlock"}, Probes{"object__destroy"}, Probes{"object__unlock", "object__destroy"}}) {
    auto listens = [&](std::string_view probe) { return std::ranges::find(listened, probe) != listened.end(); };
    for (const Case& test : cases) {
      for (int32_t refs : {0, 1, 2}) {
        std::string what = std::string(test.what) + ", " + std::to_string(refs) + " references, listening to " +
                           std::to_string(listened.size());
        sLog.clear();
        RuntimeObject* object = test.objectClass ? RuntimeNewObject(test.objectClass)
                                                 : reinterpret_cast<RuntimeObject*>(CreateArray(1, kArrayInteger, 2));
        // Set on the base class after the object was made, so for a derived instance it has to be
        // found at the time of release.
        if (test.hooks == 'd') base->destructor = Log<'d'>;
        if (test.hooks == 'f') base->finalizer = Log<'f'>;
        if (test.events) {
          auto delegate = Adopt(RuntimeCreateDelegate(code, code, NewNode('h').get(), nullptr, false));
          RuntimeAddEventHandler(object, 0, code, delegate.get());
          // A handler added and removed again leaves the instance with a table of its own but
          // nothing in it. The node then goes with the local delegate, before any release, and
          // still logs its h.
          if (test.events == 'r') RuntimeRemoveEventHandler(object, 0, code, delegate.get());
        }
        Ref<WeakRefObject> reference = test.weak ? NewWeakRef(object) : nullptr;
        for (int32_t i = 1; i < refs; ++i) RuntimeLockObject(object);
        if (refs == 0) object->refCount = 0;
        // Name and size are copied now, because the object may not be read once its last reference
        // has gone.
        std::string name(BytesOf(object->classPtr->name));
        auto size = int64_t(object->classPtr->instanceSize);
        int32_t live = CountAllocatedObjects();

        std::vector<ProbeListener::Firing> fired;
        {
          std::optional<ProbeListener> tracer;
          if (!listened.empty()) tracer.emplace(listened);
          // An uncounted object gets one unlock as well, which has to fire nothing and leave it
          // alive.
          for (int32_t i = 0; i < std::max(refs, 1); ++i) RuntimeUnlockObject(object);
          if (tracer) fired = tracer->Take();
        }
        std::vector<std::string> seen, expected;  // the instance's: what its handler held leaves after it
        for (const ProbeListener::Firing& firing : fired) {
          // The first argument of a firing is the object's address and the second points to the
          // text of its class name. Firings for other objects are passed over.
          if (firing.arguments.size() < 2 || firing.arguments[0] != reinterpret_cast<intptr_t>(object)) continue;
          std::string line = firing.probe + " " + reinterpret_cast<const char*>(firing.arguments[1]);
          for (size_t i = 2; i < firing.arguments.size(); ++i) line += " " + std::to_string(firing.arguments[i]);
          seen.push_back(line);
        }
        // The unlock probe reports the count that remains, so an object with 2 references gives a
        // line ending in 1 and then one ending in 0.
        for (int32_t left = refs - 1; left >= 0 && listens("object__unlock"); --left) {
          expected.push_back("object__unlock " + name + " " + std::to_string(left));
        }
        if (refs > 0 && listens("object__destroy")) {
          expected.push_back("object__destroy " + name + " " + std::to_string(size) + " 0");
        }
        EXPECT_EQ(seen, expected) << what;
        if (refs == 0) {
          EXPECT_EQ(CountAllocatedObjects(), live) << what;
          object->refCount = 1;
          RuntimeUnlockObject(object);
        }
        // One letter for the hook, if there is one, and h for a handler in either form. Being
        // traced must add nothing and take nothing away.
        EXPECT_EQ(sLog, std::string(test.hooks ? 1 : 0, test.hooks) + (test.events ? "h" : "")) << what;
        if (reference) {
          EXPECT_EQ(ResolveWeakRef(reference.get()), nullptr) << what;
        }
        base->destructor = base->finalizer = nullptr;
      }
    }
  }
}

struct Settings : RuntimeObject {
  uint8_t on;
  int32_t tint;
  int64_t big;
  float ratio;
  double exact;
  string title;
};

TEST_F(Objects, TakePackedProperties) {
  auto settings = NewInstance<Settings>([] {
    ObjectDefinition* definition = DefineClass<Settings>("Settings", [](auto& table) {
      // The string in the record is let go here by hand, since otherwise its storage would outlive
      // the object.
      table.Finalizer(LINK_AS(
          nullptr, +[](Settings* self) { self->title = {}; }));
      table.Field("On", booleanType, &Settings::on);
      table.Field("Tint", colourType, &Settings::tint);
      table.Field("Big", int64Type, &Settings::big);
      table.Field("Ratio", singleType, &Settings::ratio);
      table.Field("Exact", doubleType, &Settings::exact);
      table.Field("Title", stringType, &Settings::title);
      table.Field("Money", currencyType, &Settings::big);
    });
    // Makes the run-time class, without which NewInstance would be refused. The lambda is called
    // on the spot, so this happens before the instance is asked for.
    ClassOfDefinition(definition);
    return definition;
  }());
  auto set = [&](std::string_view packed) { RuntimeMassPropertySetter(settings.get(), string(packed, 0xFFFF).get()); };
  set("on \2Tint\0\1\2\3Big \xFF\xFF\xFF\376Ratio \x3F\xC0\0\0Exact \x40\x04\0\0\0\0\0\0Title \0\0\0\2\xC3\xA9"sv);
  // Numbers are read with the most significant byte first. The byte 2 for On becomes 1, the four
  // bytes FF FF FF FE for Big widen to the 64-bit -2, and 3F C0 00 00 for Ratio is 1.5. A string
  // has its length in four bytes before it, here 2 for the two bytes of é.
  EXPECT_EQ(std::tuple(settings->on, settings->tint, settings->big, settings->ratio, settings->exact),
            std::tuple(1, 0x010203, -2, 1.5f, 2.5));

  ReportCatcher reports;
  // Among them are a length far beyond the text, two bytes where a Double needs eight, an unknown
  // name and a name without a value.
  for (auto broken : {"Title \x7F\0\0\0x"sv, "Exact \1\2"sv, "Money On \0"sv, "Nobody On \0"sv, "On"sv}) {
    set(broken);
    EXPECT_EQ(reports.Take().size(), 1u) << broken;
  }
  // The setter stops at the first fault: the zero for On that follows Money and Nobody is not
  // stored, and Title keeps its earlier text.
  EXPECT_TRUE(settings->on);
  EXPECT_EQ(UTF8Of(settings->title), "é");
}

}  // namespace
}  // namespace duzevu
