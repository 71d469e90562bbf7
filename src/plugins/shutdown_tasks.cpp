// The work that plug-ins leave for the end of the run.

#include "plugins/shutdown_tasks.h"

namespace duzevu {

IDEPluginShutDownTask::~IDEPluginShutDownTask() {
  for (const FileItem& item : items_) item->IsDirectory() ? item->DeleteFolder() : item->DeleteFile();
}

}  // namespace duzevu
