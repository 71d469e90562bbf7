// The work that plug-ins add to the event loop.

#include <memory>

#include "base/immortal.h"
#include "base/int_map.h"
#include "duzevu/plugins.h"
#include "loop/background_tasks.h"
#include "loop/event_queue.h"

namespace duzevu {
namespace {

class PluginTask final : public BackgroundTask {
 public:
  PluginTask(PluginTaskProc callback, int32_t period, void* data)
      : BackgroundTask(period), callback_(callback), data_(data) {}

  void PerformTask() override {
    // A null callback is allowed and makes a task that does nothing.
    if (callback_) callback_(data_);
  }

 private:
  PluginTaskProc callback_;
  void* data_;
};

// Owns the tasks, so each lives as long as its entry.
Immortal<IntMap<std::unique_ptr<PluginTask>>> sTasks;
int32_t sLastTaskID = 0;

}  // namespace
}  // namespace duzevu

using namespace duzevu;

int32_t PluginRegisterBackgroundTask(PluginTaskProc callback, int32_t period, void* data) {
  // The count goes up before use, so the first task gets 1, and removing a task does not free its
  // number for the next.
  sTasks->AddEntry(++sLastTaskID, std::make_unique<PluginTask>(callback, period, data));
  return sLastTaskID;
}

// Removing the entry destroys the task but not what its data points to, which stays with the
// plug-in.
void PluginUnregisterBackgroundTask(int32_t id) { sTasks->RemoveEntry(id); }

void PluginRegisterEventFilter(NativeEventFilter filter, intptr_t refCon) { InstallNativeEventFilter(filter, refCon); }

void PluginRegisterEventFilterPPC(NativeEventFilter filter, intptr_t refCon) {
  PluginRegisterEventFilter(filter, refCon);
}
