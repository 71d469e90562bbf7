/*
 * Turns catalog items into fixed-size FSSpec and FSRef records and back. An FSSpec holds a volume
 * number, the parent's ID and a name; an FSRef holds a signature and the node's own ID, both
 * big-endian. A name too long for an FSSpec is cut and ends in the node's ID, through which the
 * full name is found again when the record comes back.
 */
#include "platform/files/records.h"

#include <charconv>

#include "base/byte_order.h"
#include "platform/files/item_info.h"
#include "platform/files/volumes.h"

namespace duzevu {
namespace {

static_assert(sizeof(FSSpec) == 70 && sizeof(FSRef) == 80);

// The first byte of the field is the length of the name, so one byte less is left for the text.
constexpr size_t kMaxSpecName = sizeof(FSSpec::name) - 1;
constexpr char kShortFormMark = '#';
constexpr uint32_t kRefSignature = FourCharCode("Dref");

// The start of the name, cut between UTF-8 characters, and the node's ID.
std::string ShortForm(CatalogNode& node) {
  std::string suffix = kShortFormMark + std::to_string(node.ID());
  const std::string& name = node.Name();
  // For node 1234 the suffix "#1234" takes 5 bytes of the limit. The name must be longer than the
  // limit, which both callers check first, so the byte at the cut exists.
  size_t kept = kMaxSpecName - suffix.size();
  while (kept > 0 && (name[kept] & 0xC0) == 0x80) --kept;
  return name.substr(0, kept) + suffix;
}

std::string FullName(const std::string& name) {
  size_t mark = name.rfind(kShortFormMark);
  int32_t id = 0;
  if (mark != std::string::npos) std::from_chars(&name[mark + 1], name.data() + name.size(), id);
  NodeRef node = CatalogNode::WithID(id);
  // A real name may also end in a mark and digits. Only a name that equals the short form made
  // afresh from that node is replaced; otherwise it stands as it is.
  return node && node->Name().size() > kMaxSpecName && ShortForm(*node) == name ? node->Name() : name;
}

}  // namespace

int32_t IDOfItem(const CatalogItem& item) {
  if (!item.IsValid()) return 0;
  return IsVolumeRoot(item) ? kRootFolderID : item.Node()->ID();
}

FSSpec MakeFSSpec(const CatalogItem& item) {
  FSSpec spec{};
  if (!item.IsValid()) return spec;
  spec.vRefNum = VolumeOf(item).number;
  spec.parID = IsVolumeRoot(item) ? kRootParentID : IDOfItem(item.Parent());
  std::string name = item.Name().size() > kMaxSpecName ? ShortForm(*item.Node()) : item.Name();
  spec.name[0] = name.copy(reinterpret_cast<char*>(spec.name + 1), kMaxSpecName);
  return spec;
}

FileResult<CatalogItem> ItemOfFSSpec(const FSSpec& spec) {
  std::optional<Volume> volume = VolumeWithNumber(spec.vRefNum);
  if (!volume) return kNoSuchVolume;
  // The root is known by its volume alone, so the name in the record is not compared.
  if (spec.parID == kRootParentID) return volume->root;
  NodeRef folder = spec.parID == kRootFolderID ? volume->root.Node() : CatalogNode::WithID(spec.parID);
  if (!folder) return kFolderNotFound;
  if (spec.name[0] == 0) return CatalogItem(folder);
  // The length byte can claim up to 255 bytes, more than the field holds, so it is checked before
  // the name is read.
  if (spec.name[0] > kMaxSpecName) return kBadFileName;
  CatalogItem item(folder, FullName({reinterpret_cast<const char*>(spec.name + 1), spec.name[0]}));
  if (!item.IsValid()) return kBadFileName;
  return item;
}

FSRef MakeFSRef(const CatalogItem& item) {
  FSRef ref{};
  if (!item.IsValid()) return ref;
  StoreBigEndian<uint32_t>(ref.hidden, kRefSignature);
  StoreBigEndian<int32_t>(ref.hidden + sizeof kRefSignature, item.Node()->ID());
  return ref;
}

FileResult<CatalogItem> ItemOfFSRef(const FSRef& ref) {
  NodeRef node = CatalogNode::WithID(LoadBigEndian<int32_t>(ref.hidden + sizeof kRefSignature));
  if (!node || LoadBigEndian<uint32_t>(ref.hidden) != kRefSignature) return kBadFileParameter;
  return CatalogItem(node);
}

FileStatus DirIDFromFSSpec(const FSSpec& spec, int32_t& id, bool& isFolder) {
  FileResult<CatalogItem> item = ItemOfFSSpec(spec);
  if (!item) return item.Status();
  // An item can be valid without existing on the disk, and this is what turns a missing one into a
  // failure. Until then the outputs are untouched.
  FileResult<ItemStatus> status = StatItem(*item);
  if (!status) return status.Status();
  id = IDOfItem(*item);
  isFolder = status->kind == ItemStatus::kFolder;
  return kFileOK;
}

const FSSpec* GetAppFSSpec() {
  static const FSSpec spec = MakeFSSpec(ExecutableItem().value_or(CatalogItem()));
  return &spec;
}

}  // namespace duzevu
