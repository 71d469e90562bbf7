/*
 * Wraps a reference-counted platform event, of which each wrapper holds one reference, and stores
 * its parameters by name as a type and a copy of the bytes.
 */
#include "loop/carbon_event.h"

#include "platform/processes/clock.h"

namespace duzevu {

// Does not retain, unlike the constructor from an EventRef: the destructor gives up the reference
// that the new event starts with.
TCarbonEvent::TCarbonEvent(uint32_t eventClass, uint32_t kind)
    : event_(new PlatformEvent{eventClass, kind, MonotonicMicroseconds() / 1e6}) {}

void TCarbonEvent::Retain() { event_->Retain(); }

void TCarbonEvent::Release() { event_->Release(); }

void TCarbonEvent::PostToQueue(PumpedEventQueue& queue) {
  auto message = std::make_unique<PumpedEvent>();
  // A second wrapper takes a reference of its own, so the event can wait in the queue after this
  // one is gone.
  message->platformEvent = std::make_shared<TCarbonEvent>(event_);
  queue.AddMessage(std::move(message));
}

void TCarbonEvent::SetParameter(uint32_t name, uint32_t type, size_t size, const void* data) {
  const char* bytes = static_cast<const char*>(data);
  event_->parameters[name] = {type, std::string(bytes, bytes + size)};
}

int32_t TCarbonEvent::GetParameter(uint32_t name, uint32_t type, size_t size, void* data) const {
  const PlatformEvent::Parameter* parameter = Find(name);
  if (!parameter) return kEventParameterNotFound;
  if (type != kAnyParameterType && type != parameter->type) return kCoercionFailed;
  // Copies no more than is stored and still reports success: two stored bytes read into four leave
  // the last two as they were.
  parameter->bytes.copy(static_cast<char*>(data), size);
  return 0;
}

int32_t TCarbonEvent::GetParameterType(uint32_t name, uint32_t& type) const {
  const PlatformEvent::Parameter* parameter = Find(name);
  if (!parameter) return kEventParameterNotFound;
  type = parameter->type;
  return 0;
}

int32_t TCarbonEvent::GetParameterSize(uint32_t name, size_t& size) const {
  const PlatformEvent::Parameter* parameter = Find(name);
  if (!parameter) return kEventParameterNotFound;
  size = parameter->bytes.size();
  return 0;
}

const PlatformEvent::Parameter* TCarbonEvent::Find(uint32_t name) const {
  auto entry = event_->parameters.find(name);
  return entry == event_->parameters.end() ? nullptr : &entry->second;
}

}  // namespace duzevu
