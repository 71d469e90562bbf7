/*
 * Raises exceptions from helper functions, library calls and functions with handlers of their own,
 * and checks which handler receives them, what their Stack and Message hold and when one counts as
 * pending. host::Try runs a call and returns the exception that came out of it, while Raised gives
 * the name of its class. Two tests do this short of memory, or with code that is loaded and
 * unloaded between raises.
 */
#include <dlfcn.h>

#include "core/arrays/arrays.h"
#include "core/exceptions/exception_classes.h"
#include "support/files.h"
#include "support/memory.h"
#include "support/testing.h"

extern "C" {
// Returns 0 when nothing was raised, 1 when the inner handler took the last exception and 2 when
// the outer one did. The third function runs inside the inner handler.
int NestedTry(void (*first)(), void (*inner)(), void (*inHandler)());
void WithoutReturnSequence(void (*call)());
RuntimeObject* WithTables(void (*unprotected)(), void (*guarded)());
extern const uint8_t kWithTablesFDE[];

// The attribute keeps the compiler from inlining or cloning these functions, and C linkage keeps
// their names plain, so that each can be found under its own name in a Stack.
[[gnu::noipa]] void ReadPastTheEnd() { duzevu::GetElement<int32_t>(duzevu::NewArray(kArrayInteger).get(), 0); }
[[gnu::noipa]] void InnerRaiser(RuntimeObject* exception) { RuntimeRaiseException(exception); }
[[gnu::noipa]] void MiddleCaller(RuntimeObject* exception) { InnerRaiser(exception); }
[[gnu::noipa]] void OuterCaller(RuntimeObject* exception) { MiddleCaller(exception); }
[[gnu::noipa]] void RaiseFromDepth(int32_t depth, RuntimeObject* exception) {
  if (depth == 0) return RuntimeRaiseException(exception);
  RaiseFromDepth(depth - 1, exception);
}
}

namespace duzevu {
namespace {

void Nothing() {}

class Exceptions : public testing::Test {
  // As a member of the fixture it is made before the test's body runs and destroyed after it, so
  // it spans every raise in between.
  ObjectLeakCheck leaks_;
};

TEST_F(Exceptions, ReachTheInnermostMarkedHandler) {
  EXPECT_EQ(NestedTry(Nothing, Nothing, Nothing), 0);
  EXPECT_EQ(NestedTry(Nothing, ReadPastTheEnd, Nothing), 1);
  EXPECT_EQ(NestedTry(ReadPastTheEnd, Nothing, Nothing), 2);
  // The inner handler has already taken the first exception when it raises the second, so it must
  // not be offered that one as well: the outer handler gets it.
  EXPECT_EQ(NestedTry(Nothing, RaiseNilObjectException, ReadPastTheEnd), 2);
}

TEST_F(Exceptions, AreNotOfferedToTheNextFunctionsHandler) {
  // A handler wrongly taken from the function that follows in memory would swallow the exception,
  // and Raised would not see it come out.
  EXPECT_EQ(Raised([] { WithoutReturnSequence(ReadPastTheEnd); }), "OutOfBoundsException");
}

TEST_F(Exceptions, ReachLandingPadsOfRegisteredFunctions) {
  // While the tables are registered, a raise in the guarded call ends in the function's landing
  // pad, which returns the exception for Adopt to own, and a raise in the unprotected call passes
  // through. Once they are unregistered, the guarded raise passes through too.
  RegisterFDE(kWithTablesFDE);
  EXPECT_EQ(host::ClassNameOf(Adopt(WithTables(Nothing, ReadPastTheEnd)).get()), "OutOfBoundsException");
  EXPECT_EQ(TakeCurrentException(), nullptr);
  EXPECT_EQ(Raised([] { WithTables(RaiseIllegalCastException, Nothing); }), "IllegalCastException");
  UnregisterFDE(kWithTablesFDE);
  EXPECT_EQ(Raised([] { WithTables(Nothing, ReadPastTheEnd); }), "OutOfBoundsException");
}

// An exception class that the program made without room for the record of an exception gets no instance, which would
// have its stack and message written past its end. Raising one raises NilObjectException; when that class is itself
// too small, nothing can be raised and the program ends.
TEST_F(Exceptions, AreNotMadeOfAClassTooSmallForTheirRecord) {
  RuntimeClass* tiny = host::ClassBuilder("TinyException").InstanceSize(sizeof(RuntimeObject)).Build();
  {
    ReportCatcher reports;
    auto raised = host::Try([&] { RaiseExceptionClass(tiny); });
    ASSERT_EQ(host::ClassNameOf(raised.get()), "NilObjectException");
    EXPECT_THAT(UTF8Of(raised->Message), testing::StartsWith("the run-time class TinyException holds"));
    EXPECT_EQ(reports.Take().size(), 1u);
  }
  // The statement runs in a child process, so replacing NilObjectException with a class that is
  // too small does not touch the one that later tests rely on.
  EXPECT_DEATH(
      {
        RuntimeDestroyClass(LookupObjectDefinition(NilObjectExceptionClass()));
        host::ClassBuilder("NilObjectException").InstanceSize(sizeof(RuntimeObject)).Build();
        RaiseExceptionClass(tiny);
      },
      "objectClass->instanceSize >= size");
  RuntimeDestroyClass(tiny);
}

TEST_F(Exceptions, NameTheRaisersCallersUntilRaisedAnew) {
  auto exception = NewInstance<RuntimeExceptionObject>(RuntimeExceptionClass());
  EXPECT_EQ(host::Try([&] { OuterCaller(exception.get()); }).get(), exception.get());
  std::vector<std::string> names = TextsOf(exception->Stack);
  ASSERT_GT(names.size(), 2u);
  // The list starts with the caller of the function that raised, so InnerRaiser itself is not in
  // it.
  EXPECT_EQ(std::pair(names[0], names[1]), std::pair("MiddleCaller"s, "OuterCaller"s));

  // Raising again with RuntimeReraiseException keeps the names of the first raise.
  // RuntimeRaiseException collects them afresh, and this time OuterCaller is not among the
  // callers.
  host::Try([&] { RuntimeReraiseException(exception.get()); });
  EXPECT_EQ(TextsOf(exception->Stack), names);
  host::Try([&] { InnerRaiser(exception.get()); });
  EXPECT_THAT(TextsOf(exception->Stack), testing::Not(testing::Contains("OuterCaller")));
}

// Each relay is loaded from one path, and so most likely where the one before it was.
TEST_F(Exceptions, NameTheFunctionsOfCodeThatCameWhereOtherCodeWent) {
  // Static because the lambda given to the relay becomes a plain function pointer and so cannot
  // capture anything.
  static RuntimeObject* raised;
  auto exception = NewInstance<RuntimeExceptionObject>(RuntimeExceptionClass());
  raised = exception.get();
  TemporaryFolder folder;
  for (std::string relay : {"alpha", "beta", "alpha"}) {
    // copy_file refuses to write over an existing file, so the one of the round before has to go
    // first.
    std::filesystem::remove(folder / "relay.so");
    std::filesystem::copy_file(Built("tests/plugins/relay_" + relay + ".so"), folder / "relay.so");
    void* library = dlopen((folder / "relay.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto pass = reinterpret_cast<void (*)(void (*)())>(dlsym(library, "Relay"));
    host::Try([&] { pass([] { RuntimeRaiseException(raised); }); });
    // Names remembered by address alone would show the step of the library that was there before.
    // Returning to alpha after beta checks this in both directions.
    std::string step = relay == "alpha" ? "AlphaStep" : "BetaStep";
    EXPECT_THAT(TextsOf(exception->Stack), testing::Contains(step)) << relay;
    dlclose(library);
  }
}

// Short of memory, a raise still brings its own exception to its handler: the names that cannot be read or kept are
// left out of its Stack, and nothing is raised in their place.
TEST_F(Exceptions, ReachTheirHandlerWhenTheStackCannotBeNamed) {
  if (kAddressSanitized) GTEST_SKIP() << "the sanitizer ends the program at the refused allocation";
  constexpr size_t kLittle = 256 << 10;  // less than the symbols of the test program, and than 100,000 names
  auto exception = NewInstance<RuntimeExceptionObject>(RuntimeExceptionClass());
  auto reachesTheHandler = [&](int32_t depth) {
    return HoldsWithinMemory(kLittle, [&] {
      bool caught = host::Try([&] { RaiseFromDepth(depth, exception.get()); }).get() == exception.get();
      // The refused allocations leave their mark in errno. They are expected here, so it is
      // cleared before HoldsWithinMemory gets the answer.
      errno = 0;
      return caught && !ExceptionPending();
    });
  };
  // Once a library has gone, the symbols of every file are read anew.
  dlclose(dlopen(Built("tests/plugins/relay_alpha.so").c_str(), RTLD_NOW | RTLD_LOCAL));
  EXPECT_TRUE(reachesTheHandler(0)) << "symbols not read yet";
  // A raise with memory to spare reads the symbols, so that the next limited raise lacks room for
  // the names alone.
  host::Try([&] { RaiseFromDepth(100'000, exception.get()); });
  ASSERT_GT(ElementCount(exception->Stack), 100'000);
  ResizeArray(exception->Stack, 0);  // whose room would serve the names again
  EXPECT_TRUE(reachesTheHandler(100'000)) << "no room for the names";
}

TEST_F(Exceptions, ArePendingOnlyOnTheWayToAHandlerAbove) {
  // Used both as a plain call and as a destructor. Its own raise is caught inside it, so nothing
  // may count as pending before or after, even while another exception is on its way outside.
  auto catchesItsOwn = +[](RuntimeObject*) {
    EXPECT_FALSE(ExceptionPending());
    host::Try([] { ReadPastTheEnd(); });
    EXPECT_FALSE(ExceptionPending());
  };
  RuntimeClass* careful = host::ClassBuilder("Careful").Destructor(catchesItsOwn).Build();
  host::Try([&] {
    catchesItsOwn(nullptr);
    ReadPastTheEnd();
    // ReadPastTheEnd has returned with its exception still waiting to go up to host::Try. The
    // destructor run by the next line must hide that exception for as long as it runs and bring it
    // back afterwards.
    EXPECT_TRUE(ExceptionPending());
    RuntimeUnlockObject(RuntimeNewObject(careful));
    EXPECT_TRUE(ExceptionPending());
  });
  EXPECT_FALSE(ExceptionPending());
}

TEST_F(Exceptions, CarryWhatTheRaiserGave) {
  auto locking = host::Try([] { RaiseExceptionClassWMessage(IllegalLockingException(), "why", 3); });
  EXPECT_EQ(std::pair(UTF8Of(locking->Message), locking->ErrorNumber), std::pair("why"s, 3));
  auto missing = host::Try([] { RuntimeRaiseFunctionNotFoundException(string("foo").get(), string("libbar").get()); });
  EXPECT_EQ(UTF8Of(missing->Message), "Could not load foo from libbar");
  // The pointer to the test merely serves as a recognizable value: the exception made for it has
  // to carry the same pointer.
  auto foreign = host::Try([this] { RaiseObjCException(this); });
  EXPECT_EQ(static_cast<ObjCExceptionObject*>(foreign.get())->foreignException, this);
  EXPECT_TRUE(ObjectIsa(foreign.get(), RuntimeExceptionClass()));

  ObjectDefinition neverMade;
  neverMade.className = "NeverMade";
  ReportCatcher reports;
  // The definition has no run-time class to make an exception of, so NilObjectException is raised
  // in its place and the reason is reported.
  EXPECT_EQ(Raised([&] { RaiseExceptionClassWMessage(&neverMade, "lost"); }), "NilObjectException");
  EXPECT_THAT(reports.Take(), ElementsAre("objectClass: no run-time class NeverMade"));
}

}  // namespace
}  // namespace duzevu
