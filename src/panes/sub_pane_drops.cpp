// Which pane takes a drop, and how it hears of the drag.

#include <algorithm>

#include "panes/sub_pane.h"
#include "streams/file_types.h"

namespace duzevu {
namespace {

bool IsListed(const std::vector<string>& types, const string& type) {
  return std::ranges::any_of(types, [&](const string& listed) { return listed.Compare(type) == 0; });
}

string NameOf(const DraggedFile& file) {
  const uint8_t* name = file.spec.name;
  // The first byte holds the length and the text follows it: a 5 there means bytes 1 to 5. The cap
  // keeps a larger length inside the array.
  size_t length = std::min<size_t>(name[0], sizeof file.spec.name - 1);
  return {{reinterpret_cast<const char*>(name + 1), length}, kEncodingASCII};
}

}  // namespace

void SubPane::acceptTypeDrop(const string& type) {
  if (!IsListed(dropTypes_, type)) dropTypes_.push_back(type);
}

void SubPane::acceptFileDrop(const string& type) {
  if (!IsListed(fileTypes_, type)) fileTypes_.push_back(type);
}

bool SubPane::SupportsDropType(const string& type) const { return IsListed(dropTypes_, type); }

// One match is enough: a flavour from the list, or a single file that passes a single filter. With
// both lists empty the pane takes nothing.
bool SubPane::TakesCurrentDrag() const {
  for (const string& type : dropTypes_) {
    if (FindDragFlavour(StringToMacType(type))) return true;
  }
  for (const DraggedFile& file : DraggedFiles()) {
    for (const string& filter : fileTypes_) {
      if (fileMatchesFilter(filter, NameOf(file), file.creator, file.type)) return true;
    }
  }
  return false;
}

SubPane* SubPane::FindDropRecipient(int32_t x, int32_t y, RuntimeObject* item) {
  for (const SubPaneWatcher& child : Snapshot(kLastToFirst)) {
    // The walk goes over a snapshot, so a child may since have died or moved to another parent.
    // The point is passed on unchanged, as all panes share one space.
    if (!child || child->Parent() != this || !child->IsTrulyVisible() || !child->bounds_.Contains(x, y)) continue;
    if (SubPane* recipient = child->FindDropRecipient(x, y, item)) return recipient;
  }
  // Reached when no child takes the drag. The pane's own bounds are not tested here; for a child
  // the caller has done so.
  return TakesCurrentDrag() ? this : nullptr;
}

bool SubPane::HandleDragEnter(RuntimeObject* item) { return delegate_ && delegate_->DragEnter(item); }

bool SubPane::HandleDragOver(int32_t x, int32_t y, RuntimeObject* item) {
  // Turns the delegate's answer round, so true here means accepted. Without a delegate the answer
  // is true, whereas HandleDragEnter then answers false.
  return !delegate_ || !delegate_->DragOver(x, y, item);
}

void SubPane::HandleDragLeave(RuntimeObject* item) {
  if (delegate_) delegate_->DragLeave(item);
}

void SubPane::DropObject(int32_t x, int32_t y) {
  if (delegate_) delegate_->DropObject(this, x, y);
}

}  // namespace duzevu
