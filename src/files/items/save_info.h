// The framing of SaveInfo strings (see docs/files.md). What an alias chunk holds is up to the back end.

#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "files/items/folder_item_imp.h"

namespace duzevu {

inline constexpr uint32_t kSaveInfoMagic = 0x00F1D173;

enum SaveInfoTag : int16_t {
  kSaveInfoEnd = 0,
  kSaveInfoAbsoluteAlias = 1,
  kSaveInfoRelativeAlias = 2,
  kSaveInfoChildName = 5,
};

class SaveInfoWriter {
 public:
  explicit SaveInfoWriter(eSaveInfoMode mode);

  void AddChunk(int16_t tag, std::string_view data);
  // All that is written for a mode that nobody knows: a length without a tag.
  void AddBareLength();
  // Adds the end chunk. The result is untagged.
  string Finish();

 private:
  std::string bytes_;
};

// The data of the last chunk with each tag, as views into `info`. Empty unless it is SaveInfo and whole.
std::optional<std::map<int16_t, std::string_view>> ReadSaveInfoChunks(const string& info);

}  // namespace duzevu
