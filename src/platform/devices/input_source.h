// The mouse, the keys, a tablet's pen and the drag in progress. A console has none of them, so they stay empty until an
// embedder fills them.

#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "duzevu/file_records.h"
#include "platform/pictures/geometry.h"

namespace duzevu {

// In global coordinates.
struct MouseState {
  Point position = {};
  Point portOrigin = {};  // where local coordinates count from
  bool isDown = false;
};

extern MouseState gMouse;

// The keys that are down, one bit for each virtual key code from 0 to 127: bit (code % 8) of byte (code / 8).
extern std::array<uint8_t, 16> gKeysDown;

struct TabletState {
  double penPressure = 0;
  int32_t penType = 0;   // 0 none, 1 the tip, 2 the eraser
  uint32_t buttons = 0;  // bit i for button i
};

extern TabletState gTablet;

// One form in which a dragged item offers its data.
struct DragFlavour {
  uint32_t type;
  std::string data;
};

struct DraggedItem {
  uint32_t reference;
  std::vector<DragFlavour> flavours;
};

struct Drag {
  std::vector<DraggedItem> items;
  std::optional<FSSpec> dropLocation;
};

// Null when no drag is in progress.
extern Drag* gDragRef;

inline constexpr uint32_t kFileFlavour = FourCharCode("hfs ");

#pragma pack(push, 2)
// The data of kFileFlavour.
struct DraggedFile {
  uint32_t type;
  uint32_t creator;
  uint16_t flags;
  FSSpec spec;
};
#pragma pack(pop)

// Whether that item of the current drag carries the flavour.
bool FindDragItemFlavour(uint32_t item, uint32_t type);
// The first item of the current drag that does.
std::optional<uint32_t> FindDragFlavour(uint32_t type);
// The files of the current drag, without those whose data is cut short.
std::vector<DraggedFile> DraggedFiles();

inline constexpr int32_t kNoSuchDrag = -50;
// The data is not of the type asked for.
inline constexpr int32_t kCoercionFailed = -1700;

// Returns 0, kNoSuchDrag, or kCoercionFailed for a drop that went to no folder.
int32_t GetDropFSSpec(const Drag* drag, FSSpec& spec);

}  // namespace duzevu
