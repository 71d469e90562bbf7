/*
 * Drives a plug-in control through its pane and checks which callbacks run, in what order and with
 * which numbers. The callbacks write to a shared log, which Calls returns and empties, so each
 * check sees just what happened since the one before. A hook can run inside the next callback, to
 * close the pane or drop the control in the middle of an event. The fixture registers the
 * control's definition, creates an instance and opens its pane.
 */
#include "duzevu/application.h"
#include "panes/focus.h"
#include "plugins/controls/custom_control_pane.h"
#include "support/fake_clock.h"
#include "support/testing.h"

namespace duzevu {
namespace {

std::vector<std::string> sCalls;
// Runs once, inside the next callback, after that callback has been logged.
std::function<void()> sAtNextCall;

// A callback that writes down its name and its numbers.
#define NOTED(name) \
  .name = [](ControlObject*, auto... numbers) { return Note(#name, {static_cast<int64_t>(numbers)...}); }
// For callbacks that return nothing: a lambda converts only to a function pointer with its own
// return type.
#define NOTED_SUB(name) .name = [](ControlObject*, auto... numbers) { Note(#name, {static_cast<int64_t>(numbers)...}); }

uint8_t Note(std::string call, std::initializer_list<int64_t> numbers) {
  for (int64_t number : numbers) call += " " + std::to_string(number);
  sCalls.push_back(call);
  // The hook is cleared before it runs, because it may itself cause callbacks, such as "close",
  // that come back here.
  if (sAtNextCall) std::exchange(sAtNextCall, nullptr)();
  return false;
}

class CustomControl : public testing::Test {
 protected:
  CustomControl() {
    gLoadedControlMap->AddEntry("Dial", &gLoadedControls->emplace_front());
    gLoadedControls->front().record = &record;
    gLoadedControls->front().callbacks = &callbacks;
    host::ClassBuilder dial("Dial");
    // The extra room for one double lies right behind the object and holds the field that the
    // property test sets.
    dial.InstanceSize(sizeof(CustomObject) + sizeof(double));
    dial.Constructor(CustomControlConstructor).Finalizer(CustomControlDestructor);
    // The instance is of a subclass whose own name is not registered, so its definition has to be
    // found through "Dial".
    control = Adopt(static_cast<CustomObject*>(RuntimeNewObject(host::ClassBuilder("MyDial", dial.Build()).Build())));
    control->bounds = {10, 20, 50, 60};
    control->parentPane = root;
    CustomControlCreatePane(control.get());
    pane = control->pane;
    // This also empties the log, so each test starts without the two calls of the setup.
    EXPECT_THAT(Calls(), ElementsAre("constructor", "open"));
  }
  ~CustomControl() override { root->Close(); }

  static std::vector<std::string> Calls() { return std::exchange(sCalls, {}); }

  ObjectLeakCheck leaks;
  FakeClock clock;
  KRVXcontrolCallbacks callbacks = {NOTED_SUB(constructor),  NOTED_SUB(destructor), NOTED(mouseDown),
                                    NOTED(keyDown),          NOTED_SUB(open),       NOTED_SUB(close),
                                    NOTED_SUB(idle),         NOTED_SUB(mouseEnter), NOTED_SUB(mouseMove),
                                    NOTED_SUB(stateChanged), NOTED_SUB(action),     NOTED(mouseWheel),
                                    NOTED(acceptsFocus)};
  KRVXcontrolDefinition record = {.version = kPluginVersionFocusCallback, .name = "Dial"};
  SubPane* root = new SubPane(nullptr, 0, {0, 0, 100, 100});
  Ref<CustomObject> control;
  SubPane* pane;
};

TEST_F(CustomControl, CallbacksReceiveThePanesEvents) {
  root->HandleMouseMove(25, 15);
  EXPECT_FALSE(pane->HandleClick(25, 15, kShiftModifier));
  EXPECT_FALSE(pane->HandleEventMouseWheel(25, 15, 1, -3));
  EXPECT_FALSE(pane->HandleCmdKeyPress('c', 8, 0));
  // Positions arrive as they were given, not relative to the pane. The command key press was
  // passed without modifiers, yet the callback sees 256, the bit for that key.
  EXPECT_THAT(Calls(), ElementsAre("mouseEnter", "mouseMove 25 15", "mouseDown 25 15 512", "mouseWheel 25 15 -3",
                                   "keyDown 99 8 256"));
  root->Deactivate();
  root->EnablePane(false, true);
  root->HandleAction(SubPane::kPluginAction);
  EXPECT_FALSE(root->GetFocusableChild(false));
  root->ShowPane(false);
  pane->ResizePane({0, 0, 5, 5}, true);
  // Each change reports a number of its own: 1 for activation, 2 for enabling, 4 for visibility
  // and 8 for bounds. The refusal from acceptsFocus is why no focusable child was found.
  EXPECT_THAT(Calls(), ElementsAre("stateChanged 1", "stateChanged 2", "action 0", "acceptsFocus", "stateChanged 4",
                                   "stateChanged 8"));
}

TEST_F(CustomControl, IdlesEveryTenTicksUntilItCloses) {
  // Ten ticks of a sixtieth of a second are about 167 ms. The control idles at 0, not at 100, and
  // again at 200, which makes two calls in three rounds.
  for (int milliseconds : {0, 100, 100}) {
    clock.Pass(milliseconds);
    RuntimeDoEvents(nullptr, -1);
  }
  EXPECT_THAT(Calls(), ElementsAre("idle", "idle"));
  // The pane closes during its own idle call, so the second round must find nothing left to call.
  sAtNextCall = [&] { pane->Close(); };
  for (int twice = 0; twice < 2; ++twice) {
    clock.Pass(200);
    RuntimeDoEvents(nullptr, -1);
  }
  EXPECT_THAT(Calls(), ElementsAre("idle", "close"));
  EXPECT_FALSE(control->pane);
}

TEST_F(CustomControl, ACallbackMayDropTheLastReference) {
  SubPaneWatcher watcher(pane);
  sAtNextCall = [&] { control = nullptr; };
  // The callback returns false, but the press counts as handled because the pane is gone when it
  // returns.
  EXPECT_TRUE(pane->HandleKeyPress('q', 0, 0));
  EXPECT_THAT(Calls(), ElementsAre("keyDown 113 0 0", "close", "destructor"));
  EXPECT_FALSE(watcher);
}

TEST_F(CustomControl, QueriesAskThePaneAndThenTheControl) {
  auto state = [&] {
    KRVXrect bounds;
    PluginGetControlBounds(control.get(), &bounds);
    return std::array<int, 4>{bounds.left, GetControlVisible(control.get()), ZADAGetControlEnabled(control.get()),
                              ZADAGetControlFocus(control.get())};
  };
  pane->ResizePane({0, 7, 9, 9}, true);
  SetFocusPane(root);
  // Taking the focus from a control that does not have it must leave it with the pane that does.
  ZADASetControlFocus(control.get(), false);
  EXPECT_TRUE(root->HasFocus());
  formSetFocus(control.get());
  EXPECT_THAT(state(), ElementsAre(7, 1, 1, 1));
  ZADASetControlFocus(control.get(), false);
  pane->Deactivate();
  EXPECT_THAT(state(), ElementsAre(7, 1, 0, 0));
  pane->Close();
  // Without a pane the answers come from the control's own fields. Its left edge is still the 20
  // of the fixture, so resizing the pane to 7 had not changed it.
  control->enabled = true;
  EXPECT_THAT(state(), ElementsAre(20, 0, 1, 0));
}

TEST_F(CustomControl, FieldsLieAfterTheControlsOwnAndMayRedraw) {
  struct Counting : SubPane {
    using SubPane::SubPane;
    void InvalidatePane(bool) override { ++count; }
    int count = 0;
  };
  // The real pane is closed first, so that the counting one can take its place and see the redraw.
  pane->Close();
  auto* counting = new Counting(root, 0, {});
  control->pane = counting;
  counting->SetRunControl(control.get());

  ObjectDefinition definition;
  KRVXproperty row = {nullptr, "Angle", "Double", kPluginPropertyInvalidates, KRVXfieldAccessor, KRVXfieldAccessor};
  BuildControlProperty(definition, row);
  const InstanceVariable& angle = definition.properties.front();
  // The setter is shared between fields, so it must be given the argument stored with the
  // property, which tells it which field to write.
  CodeAs<void(ControlObject*, intptr_t, double)>(angle.setter.toc)(control.get(), angle.argument, 1.5);
  // One past the object is the double for which the fixture made room.
  EXPECT_EQ(*reinterpret_cast<double*>(control.get() + 1), 1.5);
  EXPECT_EQ(counting->count, 1);
}

}  // namespace
}  // namespace duzevu
