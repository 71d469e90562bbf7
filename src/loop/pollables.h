// Things that want a call in every pass of the loop.

#pragma once

#include "duzevu/objects.h"

namespace duzevu {

class Pollable {
 public:
  virtual void Poll() = 0;

 protected:
  ~Pollable() = default;
};

// The list owns nothing. Both may be called from a Poll.
void AddToPollableList(Pollable* pollable);
void RemoveFromPollableList(Pollable* pollable);
bool HasPollable();

// Polls the newest first, and stops when one raises.
void PollPollableList();

// The interface "_Pollable", through which a program's objects join the list.
ObjectDefinition* PollableInterface();
void ApplicationRemoveAllPollableObjects();

}  // namespace duzevu
