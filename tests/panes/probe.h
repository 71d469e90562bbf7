// A pane that writes down what it is told, and a tree to put some in.

#pragma once

#include <map>

#include "core/definitions/class_table.h"
#include "panes/control.h"
#include "panes/focus.h"
#include "panes/sub_pane.h"
#include "support/testing.h"

namespace duzevu {

// Each override logs one word after the pane's name and then runs the reaction registered for it,
// if there is one. Bounds default to the root's 100 by 100, so a probe made without them covers it
// entirely.
struct Probe final : SubPane {
  Probe(std::string name, SubPane* parent, const Rect& bounds = {0, 0, 100, 100}, int32_t panel = 0)
      : SubPane(parent, panel, bounds), name(std::move(name)) {
    addDelegate(&delegate);
  }
  ~Probe() override { log.push_back(name + " deleted"); }

  // The reaction may delete the pane.
  void Note(const std::string& what) {
    // The reaction is taken out of the map before it runs, so it is not run again if it causes the
    // same event, and it outlives the pane if it deletes it. Nothing of the pane may be touched
    // after it.
    log.push_back(name + " " + what);
    if (auto reaction = on.extract(what)) reaction.mapped()();
  }

  bool AcceptFocus() override { return focusable; }
  void GainedFocus() override { Note("gained"); }
  void LostFocus() override { Note("lost"); }
  void FocusIdle() override { Note("idle"); }
  void ResetRadio() override { Note("reset"); }
  void VisibilityChanged(bool visible) override { Note(visible ? "shown" : "hidden"); }
  void InvalidatePane(bool) override { ++invalidations; }
  void MovePane(const Rect& rect, bool) override { SetBounds(rect); }
  void HandleMouseEnter() override { Note("enter"); }
  void HandleMouseExit() override { Note("exit"); }
  void GetCopyTypes(std::vector<uint32_t>& types) override { types.push_back(FourCharCode("TEXT")); }

  struct Delegate final : PaneDelegate {
    explicit Delegate(Probe* pane) : pane(pane) {}
    void PaneClosing(Pane*) override { pane->Note("closing"); }
    void DropObject(Pane*, int32_t, int32_t) override {}
    bool EstablishDrawingSurface() override { return false; }
    bool ResetDrawingSurface() override { return false; }
    void AdjustPaneRect(Pane*, Rect&) override {}
    bool DragEnter(RuntimeObject*) override { return true; }
    void DragLeave(RuntimeObject*) override {}
    bool DragOver(int32_t, int32_t, RuntimeObject*) override { return true; }
    bool KeyUp(const string& key) override {
      lastKey = key;
      return false;
    }
    // The key is stored before the note, because the reaction may delete the pane and this
    // delegate with it. Returning false leaves the key unhandled, so the caller goes on to the
    // next character.
    bool KeyDown(const string& key) override {
      lastKey = key;
      pane->Note(UTF8Of(key));
      return false;
    }

    Probe* pane;
    string lastKey;
  } delegate{this};

  // Shared by all probes and independent of their lives, so a pane's own deletion can still be
  // logged.
  static inline std::vector<std::string> log;
  std::string name;
  std::map<std::string, std::function<void()>> on;  // each runs once
  bool focusable = false;
  int32_t invalidations = 0;
  // The pane's half of a property that the control's caption mirrors.
  string caption;
};

struct TestControl : ControlObject {
  string caption;
};

inline ObjectDefinition* TestControlClass() {
  return DefineClass<TestControl>("TestControl", [](auto& table) { FillHooks(table.Definition(), ComponentHooks()); });
}

class PaneTree : public testing::Test {
 protected:
  // This body runs before the members are destroyed, so the controls still exist while the panes
  // linked to them close. A test that closed the root itself has left the watcher false.
  ~PaneTree() override {
    if (rootWatcher) root->Close();
  }

  // What was noted since the last call.
  static std::vector<std::string> Log() { return std::exchange(Probe::log, {}); }

  // Links control and pane in both directions and gives them the same bounds. The fixture holds a
  // reference, so the returned pointer stays valid until the test ends, even if the pane closes.
  TestControl* AddControl(SubPane* pane) {
    ClassOfDefinition(TestControlClass());
    TestControl* control = controls.emplace_back(NewInstance<TestControl>(TestControlClass())).get();
    control->pane = pane;
    control->bounds = pane->Bounds();
    pane->SetRunControl(control);
    return control;
  }

  std::vector<Ref<TestControl>> controls;
  Probe* root = new Probe("root", nullptr);
  // Declared after the root, whose pointer it needs. It turns false when the root is deleted,
  // which makes it the way to ask whether the root still exists.
  SubPaneWatcher rootWatcher{root};
};

}  // namespace duzevu
