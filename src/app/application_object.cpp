/*
 * Keeps the Application object's state and turns system events into the events of that object.
 * ApplicationEventHandler sorts an event by class: key changes update gLastModifiers, service
 * requests go to the focus pane, and activation changes pass through ChangeActivation, which fires
 * on a change alone. The activation and close paths share gApplicationObject, which the finalizer
 * clears. ApplicationInitializer has to run before the fields are read, since it alone gives the
 * two flags their first values.
 */
#include "app/application_object.h"

#include "core/definitions/event.h"
#include "duzevu/folder_items.h"
#include "loop/pollables.h"
#include "loop/windowless.h"
#include "panes/focus.h"
#include "panes/sub_pane.h"
#include "platform/processes/clock.h"
#include "text/packed_values.h"

ApplicationObject* gApplicationObject = nullptr;

namespace duzevu {

struct ApplicationObject : RuntimeObject {
  Ref<> menuBar;
  Ref<> mouseCursor;
  std::unique_ptr<StringMap<RuntimeCode>> menuHandlers;
  Ref<> dockItem;
  // The two flags are stored and given back; no code here acts on them.
  uint8_t autoClose;
  uint8_t useGDIPlus;
};

namespace {

// No class table binds these, so none has a handler.
constexpr Event<void()> kClose, kNewDocument, kActivate, kDeactivate;
constexpr Event<void(RuntimeObject*)> kOpenDocument;
constexpr Event<uint8_t()> kCancelClose;

// The last state announced. It starts as false, so a deactivation that comes first fires nothing.
bool sActivated = false;

// Leaves each reference null and the map gone, so a second run has nothing left to release.
void ReleaseFields(ApplicationObject* app) {
  app->menuBar = app->mouseCursor = app->dockItem = nullptr;
  app->menuHandlers.reset();
}

// The test for an object comes first, so without one the state stays as it was and a later
// activation still fires. Two activations in a row fire one Activate, because the second exchange
// returns true.
void ChangeActivation(bool activated, const Event<void()>& event) {
  if (gApplicationObject && std::exchange(sActivated, activated) != activated) event.Fire(gApplicationObject);
}

void AppendFocusTypes(void (SubPane::*ask)(std::vector<uint32_t>&), std::vector<string>* names) {
  SubPane* pane = GetFocusPane(false);
  if (!pane || !names) return;
  std::vector<uint32_t> types;
  (pane->*ask)(types);
  for (uint32_t type : types) names->push_back(FourCharCodeToString(type));
}

int32_t HandleServiceEvent(const SystemEvent& event) {
  if (event.kind == SystemEvent::kGetTypes) {
    AppendFocusTypes(&SubPane::GetCopyTypes, event.copyTypes);
    AppendFocusTypes(&SubPane::GetPasteTypes, event.pasteTypes);
    // Handled even without a focus pane or lists to fill; the lists then stay as they were.
    return 0;
  }
  SubPane* pane = GetFocusPane(false);
  if (!pane || !event.scrap) return kEventNotHandled;
  if (event.kind == SystemEvent::kCopy) return pane->ServiceCopy(event.scrap);
  return event.kind == SystemEvent::kPaste ? pane->ServicePaste(event.scrap) : kEventNotHandled;
}

}  // namespace

void CloseApplicationObject() {
  // Takes over the global's reference and holds it until the function returns, so the object
  // outlives its Close handler.
  Ref<ApplicationObject> app = Adopt(gApplicationObject);
  kClose.Fire(app.get());
}

int32_t ApplicationEventHandler(const SystemEvent& event) {
  // A kind means nothing without its class: kActivated and kCopy are both 1.
  auto is = [&](uint32_t eventClass, uint32_t kind) { return event.eventClass == eventClass && event.kind == kind; };
  if (is(SystemEvent::kKeyboard, SystemEvent::kModifiersChanged)) {
    gLastModifiers = event.modifiers;
    if (event.modifiers & kCommandModifier) enableMenuItems();
    return 0;
  }
  if (event.eventClass == SystemEvent::kService) return HandleServiceEvent(event);
  if (is(SystemEvent::kApplication, SystemEvent::kActivated)) {
    FireAppActivate();
    SetApplicationState(ApplicationState::kActivated);
  } else if (is(SystemEvent::kApplication, SystemEvent::kDeactivated)) {
    FireAppDeactivate();
    SetApplicationState(ApplicationState::kDeactivated);
  }
  // Activation ends here too, so it is reported as not handled although its event may have fired.
  return kEventNotHandled;
}

}  // namespace duzevu

using namespace duzevu;

void RuntimeRegisterAppObject(RuntimeObject*) {}

void ApplicationInitializer(ApplicationObject* self) {
  ReleaseFields(self);
  self->autoClose = self->useGDIPlus = false;
}

void ApplicationFinalizer(ApplicationObject* self) {
  ApplicationRemoveAllPollableObjects();
  ReleaseFields(self);
  // Finalizing some other Application object must not clear the current one.
  if (gApplicationObject == self) gApplicationObject = nullptr;
}

uint8_t AppAutoCloseGetter(ApplicationObject* self) {
  Require(self, "self");
  return self->autoClose;
}

void AppAutoCloseSetter(ApplicationObject* self, intptr_t, uint8_t value) {
  Require(self, "self");
  self->autoClose = value;
}

uint8_t ApplicationUseGDIPlusGetter(ApplicationObject* self) { return self->useGDIPlus; }

void ApplicationUseGDIPlusSetter(ApplicationObject* self, uint8_t value) { self->useGDIPlus = value; }

void ApplicationAddMenuHandler(ApplicationObject* self, stringStorage* name, RuntimeCode handler) {
  Require(self, "self");
  Require(name, "name");
  if (!handler) return;
  // The map is made for the first real handler; a null handler returns before this.
  if (!self->menuHandlers) self->menuHandlers = std::make_unique<StringMap<RuntimeCode>>();
  self->menuHandlers->AddEntry(name, handler);
}

int32_t AppGetCurrentEventTime(RuntimeObject* self) {
  Require(self, "self");
  return GetCurrentEventTimeInTicks();
}

// The count at the moment of the call, not a time stored with an event.
int32_t GetCurrentEventTimeInTicks() { return TickCount(); }

void ApplicationNewDocument(ApplicationObject* self) { kNewDocument.Fire(self); }

void ApplicationOpenDocument(ApplicationObject* self, RuntimeObject* item) { kOpenDocument.Fire(self, item); }

void ApplicationOpenDocumentSpec(ApplicationObject* self, const FSSpec* spec) {
  // The temporary reference keeps the new FolderItem alive until the handler returns, then
  // releases it.
  ApplicationOpenDocument(self, AsObject(Adopt(FolderItemFromFSSpec(spec)).get()));
}

uint8_t FireApplicationCancelCloseEvent() { return kCancelClose.Fire(gApplicationObject); }

void FireAppActivate() { ChangeActivation(true, kActivate); }

void FireAppDeactivate() { ChangeActivation(false, kDeactivate); }
