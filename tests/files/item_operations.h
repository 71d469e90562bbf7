// One table of operations for every back end of the file item. A back end joins it with
//
//   INSTANTIATE_TEST_SUITE_P(Name, ItemOperations, testing::Values(BackEnd{...}));

#pragma once

#include "files/folder_item.h"
#include "files/items/path_text.h"
#include "support/files.h"
#include "support/testing.h"

namespace duzevu {

struct BackEnd {
  // The item for an empty folder, made from one on the disk. It is asked for once a test.
  FileItem (*root)(const std::filesystem::path& folder);
  // Whether that is the folder itself, so that the results can be checked behind the back end's back.
  bool onDisk = true;
  size_t longestName = 255;
};

inline void PrintTo(const BackEnd& backEnd, std::ostream* out) { *out << (backEnd.onDisk ? "on disk" : "virtual"); }

// What the item reads from its file, or "(unreadable)".
std::string ContentOf(FolderItemImp& file);

class ItemOperations : public testing::TestWithParam<BackEnd> {
 protected:
  // By names joined with "/", without following aliases.
  FileItem At(const std::filesystem::path& path);
  void Write(const std::filesystem::path& path, std::string_view content);
  // These two ask the disk where they can, and else the back end.
  bool IsThere(const std::filesystem::path& path);
  std::string Read(const std::filesystem::path& path);

  TemporaryFolder folder_;
  FileItem root_ = GetParam().root(folder_.Path());
};

}  // namespace duzevu
