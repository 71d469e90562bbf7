/*
 * Keeps user-interface events in the order they were posted and handles them one at a time by
 * copying their record and modifiers into globals. Layer events go to the current queue and window
 * events to the environment queue, which start out as the same one, but
 * PumpedEventQueueHandleEvents takes events from the environment queue alone. When that is empty,
 * the installed filters get a null event instead; queued events do not pass through them here.
 */
#include "loop/event_queue.h"
#include "base/placement.h"

#include <string_view>

#include "base/immortal.h"
#include "core/exceptions/raise.h"
#include "duzevu/windowless.h"
#include "platform/processes/clock.h"

namespace duzevu {
namespace {

constexpr uint16_t kMenuModifiers = kCommandModifier | kShiftModifier | kOptionModifier | kControlModifier;

class EnvironmentEventQueue final : public PumpedEventQueue {
 public:
  void EnableMenuItems(bool) override { EnableMenus(); }
  void HandleMenuItem(int32_t menu, int32_t item) override { HandleMenu(menu, item); }
  int32_t EstablishLayer() override { return 0; }
  void FilterEvent(EventRecord* event) override { ProcessEventFilters(event); }
};

struct Filter {
  NativeEventFilter function;
  intptr_t refCon;
};

constinit Immortal<std::vector<Filter>> sFilters;
PumpedEventQueue* sCurrentQueue = nullptr;
const PumpedEvent* sCurrentEvent = nullptr;
// Unlike gLastModifiers, only the queue sets these.
uint16_t sQueuedModifiers = 0;

// The editing keys count as their command-key shortcuts.
void RewriteEditingKey(EventRecord& event) {
  uint8_t key = event.message >> 8;
  if (std::string_view("zxcv").find(key) == std::string_view::npos) return;
  event.modifiers |= kCommandModifier;
  // The key code now stands in the character's place too: a message of 0x7A10 has the key 0x7A,
  // which is "z", and becomes 0x7A7A.
  event.message = key << 8 | key;
}

void HandleEvent(const PumpedEvent& event) {
  SetCurrentPumpedEvent(&event);
  mainevent = event.record;
  gLastModifiers = mainevent.modifiers;
  // The exclusive or leaves the bits that changed since the last queued event. The flag is only
  // ever set here, so whoever updates the menus has to clear it.
  if ((gLastModifiers ^ sQueuedModifiers) & kMenuModifiers) gUpdateMenus = true;
  sQueuedModifiers = gLastModifiers;
  // Changes the copy in mainevent, after the modifiers were noted, so the added command bit
  // neither reaches gLastModifiers nor counts as a change at the next event.
  if (event.kind == kKeyDownEvent || event.kind == kAutoKeyEvent) RewriteEditingKey(mainevent);
  // The caller destroys the event soon after this returns, so no pointer to it may stay behind.
  SetCurrentPumpedEvent(nullptr);
}

}  // namespace

PumpedEventQueue* gEnvironmentQueue = nullptr;
EventRecord mainevent = {};
uint16_t gLastModifiers = 0;
bool gUpdateMenus = false;
bool gCMMClick = false;

PumpedEventQueue::~PumpedEventQueue() {
  // Otherwise the next layer event would be posted to a queue that no longer exists.
  if (sCurrentQueue == this) sCurrentQueue = nullptr;
}

std::unique_ptr<PumpedEvent> PumpedEventQueue::NextMessage() {
  if (events_.empty()) return nullptr;
  std::unique_ptr<PumpedEvent> event = std::move(events_.front());
  events_.pop_front();
  return event;
}

void PumpedEventQueue::RemoveMessagesFor(const SubPane* target) {
  // A null target matches too, and would drop the events that were posted without one.
  std::erase_if(events_, [&](const auto& event) { return event->target == target; });
}

DUZEVU_START_UP_CODE void InstallEventQueue() {
  static Immortal<EnvironmentEventQueue> queue;
  // A repeated call keeps the same queue and its waiting events, but makes it the current one
  // again.
  sCurrentQueue = gEnvironmentQueue = queue.get();
}

void SetCurrentQueue(PumpedEventQueue* queue) { sCurrentQueue = queue; }

void PostLayerEvent(std::unique_ptr<PumpedEvent> event) {
  if (sCurrentQueue) sCurrentQueue->AddMessage(std::move(event));
}

void PostWindowEvent(void*, std::unique_ptr<PumpedEvent> event) {
  if (gEnvironmentQueue) gEnvironmentQueue->AddMessage(std::move(event));
}

bool AnyPendingEvents() { return gEnvironmentQueue && gEnvironmentQueue->HasMessages(); }

void FilterNonpostedEvent(EventRecord* event) {
  if (sCurrentQueue) sCurrentQueue->FilterEvent(event);
}

void EnableMenuItems(bool enable) {
  if (sCurrentQueue) sCurrentQueue->EnableMenuItems(enable);
}

bool PumpedEventQueueHandleEvents() {
  if (!gEnvironmentQueue) return false;
  if (std::unique_ptr<PumpedEvent> event = gEnvironmentQueue->NextMessage()) {
    HandleEvent(*event);
    return true;
  }
  EventRecord idle = {.what = kNullEvent, .when = TickCount(), .modifiers = sQueuedModifiers};
  gEnvironmentQueue->FilterEvent(&idle);
  return false;
}

void SetCurrentPumpedEvent(const PumpedEvent* event) { sCurrentEvent = event; }

const PumpedEvent* GetCurrentPumpedEvent() { return sCurrentEvent; }

void InstallNativeEventFilter(NativeEventFilter filter, intptr_t refCon) {
  if (filter) sFilters->push_back({filter, refCon});
}

void ProcessEventFilters(EventRecord* event) {
  // By position, since a filter may install another.
  for (size_t i = 0; i < sFilters->size() && !ExceptionPending(); ++i) {
    // A copy, because a filter that installs another may make the vector move its elements while
    // this one is still running.
    Filter filter = (*sFilters)[i];
    filter.function(event, filter.refCon);
  }
}

}  // namespace duzevu
