/*
 * Holds the shared input state and answers questions about the current drag from it. The searches
 * go through CurrentItems, which gives an empty list when gDragRef is null, so they find nothing
 * then and need no check of their own. GetDropFSSpec looks only at the drag it is passed.
 */
#include "platform/devices/input_source.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace duzevu {
namespace {

std::span<const DraggedItem> CurrentItems() { return gDragRef ? gDragRef->items : std::span<const DraggedItem>(); }

// The result points into the item's own list, so it holds only until that list changes.
const DragFlavour* FlavourOf(const DraggedItem& item, uint32_t type) {
  auto flavour = std::ranges::find(item.flavours, type, &DragFlavour::type);
  return flavour == item.flavours.end() ? nullptr : &*flavour;
}

}  // namespace

MouseState gMouse;
std::array<uint8_t, 16> gKeysDown;
TabletState gTablet;
Drag* gDragRef = nullptr;

bool FindDragItemFlavour(uint32_t reference, uint32_t type) {
  return std::ranges::any_of(
      CurrentItems(), [&](const DraggedItem& item) { return item.reference == reference && FlavourOf(item, type); });
}

std::optional<uint32_t> FindDragFlavour(uint32_t type) {
  for (const DraggedItem& item : CurrentItems()) {
    if (FlavourOf(item, type)) return item.reference;
  }
  return std::nullopt;
}

std::vector<DraggedFile> DraggedFiles() {
  std::vector<DraggedFile> files;
  for (const DraggedItem& item : CurrentItems()) {
    const DragFlavour* flavour = FlavourOf(item, kFileFlavour);
    // Longer data passes, and only its first sizeof(DraggedFile) bytes are copied.
    if (!flavour || flavour->data.size() < sizeof(DraggedFile)) continue;
    std::memcpy(&files.emplace_back(), flavour->data.data(), sizeof(DraggedFile));
  }
  return files;
}

int32_t GetDropFSSpec(const Drag* drag, FSSpec& spec) {
  if (!drag) return kNoSuchDrag;
  if (!drag->dropLocation) return kCoercionFailed;
  spec = *drag->dropLocation;
  return 0;
}

}  // namespace duzevu
