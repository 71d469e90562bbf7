// Making a temporary file, and clearing items away.

#pragma once

#include "files/items/folder_item_imp.h"
#include "loop/shutdown.h"

namespace duzevu {

// A new empty file among the temporary items that only the user can read, or else an item that does not exist. Deleting
// it is up to the caller.
FileItem CreateTemporaryItem();

// Deletes the item and all that it holds, but not what its aliases lead to. What cannot be deleted stays.
void DeleteItemTree(FolderItemImp* item);

// Deletes its items, the oldest first, at the end of the run.
class TempFileShutDownTask final : public runShutdownTask {
 public:
  TempFileShutDownTask() : runShutdownTask("TempFileShutDownTask") {}
  ~TempFileShutDownTask() override;

  void Add(const FolderItemImp* item) { items_.push_back(item->Clone()); }

 private:
  std::vector<FileItem> items_;
};

}  // namespace duzevu
