// The work that plug-ins leave for the end of the run.

#pragma once

#include <vector>

#include "files/items/folder_item_imp.h"
#include "loop/shutdown.h"

namespace duzevu {

// A task for a plug-in to subclass; of its own it does nothing.
class PluginShutDownTask : public runShutdownTask {
 public:
  PluginShutDownTask() : runShutdownTask("PluginShutDownTask") {}
};

// Deletes the items it was given, the oldest first: a folder with all it holds, anything else as a file. What cannot be
// deleted stays.
class IDEPluginShutDownTask final : public runShutdownTask {
 public:
  IDEPluginShutDownTask() : runShutdownTask("IDEPluginShutDownTask") {}
  ~IDEPluginShutDownTask() override;

  // Keeps a copy, so the caller's item may go first.
  void Add(FolderItemImp* item) { items_.push_back(item->Clone()); }

 private:
  std::vector<FileItem> items_;
};

}  // namespace duzevu
