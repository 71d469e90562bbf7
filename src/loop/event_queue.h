// The queue of user-interface events, and the filters that plug-ins put on it. Without windows a queued event reaches
// no pane: it only leaves its traces in the globals below.

#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "duzevu/loop.h"

namespace duzevu {

class SubPane;

struct PumpedEvent {
  SubPane* target = nullptr;
  int32_t kind = kNullEvent;
  EventRecord record = {};
  std::shared_ptr<void> platformEvent;  // what the event came from, kept until it is handled
};

class EventWatcher;

class PumpedEventQueue {
 public:
  PumpedEventQueue() = default;
  PumpedEventQueue(const PumpedEventQueue&) = delete;
  virtual ~PumpedEventQueue();

  virtual void EnableMenuItems(bool enable) = 0;
  virtual void HandleMenuItem(int32_t menu, int32_t item) = 0;
  virtual int32_t EstablishLayer() = 0;
  virtual void FilterEvent(EventRecord*) {}

  void AddMessage(std::unique_ptr<PumpedEvent> event) { events_.push_back(std::move(event)); }
  // The oldest event, or null.
  std::unique_ptr<PumpedEvent> NextMessage();
  bool HasMessages() const { return !events_.empty(); }
  // For a pane that is going away.
  void RemoveMessagesFor(const SubPane* target);

  // Clicks in the parts of a window.
  void HandleInMenuBar() {}
  void HandleInDrag() {}
  void HandleInGrow() {}
  void HandleInZoom() {}
  void HandleInGoAway() {}
  void HandleInContent() {}
  void HandleInCollapseBox() {}

  // Kept by panes/focus.h.
  struct Focus {
    SubPane* pane = nullptr;
    uint32_t requestCount = 0;
    bool hasChanged = false;
    bool clearIsDeferred = false;
  } focus;

 private:
  friend class EventWatcher;

  std::deque<std::unique_ptr<PumpedEvent>> events_;
  std::vector<EventWatcher*> watchers_;
};

// Listed with a queue, which must outlive it.
class EventWatcher {
 public:
  explicit EventWatcher(PumpedEventQueue& queue) : queue_(queue) { queue.watchers_.push_back(this); }
  EventWatcher(const EventWatcher&) = delete;
  virtual ~EventWatcher() { std::erase(queue_.watchers_, this); }

  virtual void EventOccured(const PumpedEvent&) {}

 private:
  PumpedEventQueue& queue_;
};

// The program's one queue; null before start-up.
extern PumpedEventQueue* gEnvironmentQueue;

// The event handled last, and its modifiers.
extern EventRecord mainevent;
extern uint16_t gLastModifiers;
// Set whenever those differ from the event's before.
extern bool gUpdateMenus;
// Whether the click being handled asks for a contextual menu.
extern bool gCMMClick;

// Makes gEnvironmentQueue, and makes it the current queue.
void InstallEventQueue();
void SetCurrentQueue(PumpedEventQueue* queue);

// To the current queue and to gEnvironmentQueue. Without that queue the event is dropped.
void PostLayerEvent(std::unique_ptr<PumpedEvent> event);
void PostWindowEvent(void* window, std::unique_ptr<PumpedEvent> event);
bool AnyPendingEvents();

// Both go to the current queue, if there is one.
void FilterNonpostedEvent(EventRecord* event);
void EnableMenuItems(bool enable);

// Handles the oldest event and returns true; when there is none, the filters get a null event.
bool PumpedEventQueueHandleEvents();

// The event being handled, or null.
void SetCurrentPumpedEvent(const PumpedEvent* event);
const PumpedEvent* GetCurrentPumpedEvent();

// A filter stays for the whole run. They are called oldest first, until one raises.
void InstallNativeEventFilter(NativeEventFilter filter, intptr_t refCon);
void ProcessEventFilters(EventRecord* event);

}  // namespace duzevu
