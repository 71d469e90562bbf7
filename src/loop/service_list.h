// The lists of things that take turns in a pass of the loop, such as background tasks and pollables. A turn may change
// the list, so the walk is written once here.

#pragma once

#include <algorithm>
#include <vector>

#include "core/exceptions/raise.h"

namespace duzevu {

// Things that take turns in the loop, newest first. The list owns none of them.
template <class Service>
class ServiceList {
 public:
  const std::vector<Service*>& All() const { return services_; }

  void Add(Service* service) { services_.push_back(service); }

  // Takes away the newest entry of the service, if any.
  void Remove(Service* service) {
    auto entry = std::find(services_.rbegin(), services_.rend(), service);
    if (entry != services_.rend()) services_.erase(std::next(entry).base());
  }

  // Gives each a turn, until one raises. A turn may add and remove any of them; the walk goes by position, so a service
  // that removes an older one moves down and has a second turn.
  template <class Turn>
  void Walk(Turn turn) {
    for (size_t left = services_.size(); left > 0; left = std::min(left - 1, services_.size())) {
      turn(*services_[left - 1]);
      if (ExceptionPending()) return;
    }
  }

 private:
  std::vector<Service*> services_;
};

}  // namespace duzevu
