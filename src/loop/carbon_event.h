// Platform events as the loop and the panes exchange them: a reference-counted event with typed parameters.

#pragma once

#include <type_traits>

#include "loop/event_queue.h"
#include "platform/desktop/platform_event.h"

namespace duzevu {

// One reference to a platform event. Reading a parameter returns 0, kEventParameterNotFound or kCoercionFailed, and on
// failure leaves the destination alone.
class TCarbonEvent {
 public:
  // A new event that happens now.
  TCarbonEvent(uint32_t eventClass, uint32_t kind);
  explicit TCarbonEvent(EventRef event) : event_(event) { Retain(); }
  TCarbonEvent(const TCarbonEvent&) = delete;
  virtual ~TCarbonEvent() { Release(); }

  EventRef get() const { return event_; }
  uint32_t GetClass() const { return event_->eventClass; }
  uint32_t GetKind() const { return event_->kind; }
  double GetTime() const { return event_->time; }
  void SetTime(double time) { event_->time = time; }

  void Retain();
  void Release();
  // The queue keeps the event until its turn is over.
  void PostToQueue(PumpedEventQueue& queue);

  void SetParameter(uint32_t name, uint32_t type, size_t size, const void* data);
  // Copies at most `size` bytes. The type may be kAnyParameterType.
  int32_t GetParameter(uint32_t name, uint32_t type, size_t size, void* data) const;
  int32_t GetParameterType(uint32_t name, uint32_t& type) const;
  int32_t GetParameterSize(uint32_t name, size_t& size) const;

  template <EventParameterValue Value>
  void SetParameter(uint32_t name, const Value& value) {
    SetParameter(name, kParameterType<Value>, sizeof value, &value);
  }

  template <EventParameterValue Value>
  int32_t GetParameter(uint32_t name, Value& value) const {
    // Not every byte is a valid bool.
    std::conditional_t<std::is_same_v<Value, bool>, uint8_t, Value> stored = value;
    int32_t status = GetParameter(name, kParameterType<Value>, sizeof stored, &stored);
    value = stored;
    return status;
  }

 private:
  const PlatformEvent::Parameter* Find(uint32_t name) const;

  EventRef event_;
};

}  // namespace duzevu
