#include "platform/files/catalog_item.h"

#include <climits>
#include <cstdlib>
#include <vector>

#include "base/immortal.h"
#include "base/memory.h"
#include "platform/files/system_calls.h"

namespace duzevu {
namespace {

// The IDs below this one have fixed meanings in records.
constexpr int32_t kFirstNodeID = 16;

Immortal<std::vector<NodeRef>> sNumberedNodes;

void AppendDiskName(std::string& path, std::string_view name) {
  if (!path.ends_with('/')) path += '/';
  size_t start = path.size();
  path += name;
  for (size_t at = path.find('/', start); at != std::string::npos; at = path.find('/', at)) path[at] = ':';
}

// The node at the end of an absolute path that holds no link, "." or "..".
NodeRef NodeAtResolvedPath(std::string_view path) {
  NodeRef node = CatalogNode::Root();
  for (std::string_view rest = path; rest.size() > 1;) {
    std::string_view name = rest.substr(1, rest.find('/', 1) - 1);
    node = node->Child(SwapSeparators(name));
    rest.remove_prefix(1 + name.size());
  }
  return node;
}

// The node at the end of a path, with every link followed.
FileResult<NodeRef> NodeAtPath(const std::string& path) {
  HeapBlock<char> real(realpath(path.c_str(), nullptr));
  if (!real) return LastFileFailure();
  return NodeAtResolvedPath(real.get());
}

}  // namespace

std::string SwapSeparators(std::string_view name) {
  std::string swapped(name);
  for (char& byte : swapped) byte = byte == '/' ? ':' : byte == ':' ? '/' : byte;
  return swapped;
}

const NodeRef& CatalogNode::Root() {
  static Immortal<NodeRef> root(std::make_shared<CatalogNode>(nullptr, std::string(kRootVolumeName)));
  return *root;
}

NodeRef CatalogNode::WithID(int32_t id) {
  int64_t index = int64_t{id} - kFirstNodeID;
  return index >= 0 && index < std::ssize(*sNumberedNodes) ? (*sNumberedNodes)[index] : nullptr;
}

std::string CatalogNode::Path() const {
  if (!parent_) return "/";
  std::string path = parent_->Path();
  AppendDiskName(path, name_);
  return path;
}

NodeRef CatalogNode::Child(const std::string& name) {
  CatalogNode*& known = children_[name];
  if (known) return known->shared_from_this();
  auto child = std::make_shared<CatalogNode>(shared_from_this(), name);
  known = child.get();
  return child;
}

int32_t CatalogNode::ID() {
  if (id_ == 0) {
    id_ = kFirstNodeID + sNumberedNodes->size();
    sNumberedNodes->push_back(shared_from_this());
  }
  return id_;
}

void CatalogNode::ChildMoved(const std::string& name, const NodeRef& newParent, const std::string& newName) {
  auto entry = children_.extract(name);
  if (!entry) return;
  CatalogNode* child = entry.mapped();
  child->name_ = newName;
  newParent->children_[newName] = child;
  child->parent_ = newParent;
}

void CatalogNode::LeaveParent() {
  if (!parent_) return;
  // A node that was moved here may have taken the name over.
  auto entry = parent_->children_.find(name_);
  if (entry != parent_->children_.end() && entry->second == this) parent_->children_.erase(entry);
}

CatalogItem::CatalogItem(const NodeRef& node) {
  if (!node) return;
  folder_ = node->Parent();
  name_ = node->Name();
  isRoot_ = !folder_;
}

FileResult<CatalogItem> CatalogItem::AtPath(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return kBadFileName;
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  std::string_view name = path.substr(path.rfind('/') + 1);
  bool namesFolder = name.empty() || name == "." || name == "..";
  if (!namesFolder) path.remove_suffix(name.size());

  // The final "." makes sure that what comes before is a folder.
  auto folder = NodeAtPath(path.empty() ? "." : std::string(path) + "/.");
  if (!folder) return folder.Status() == kFileNotFound ? kFolderNotFound : folder.Status();
  return namesFolder ? CatalogItem(*folder) : CatalogItem(*folder, SwapSeparators(name));
}

bool CatalogItem::IsName(std::string_view name) {
  constexpr std::string_view kSeparators(":\0", 2);
  return !name.empty() && name != "." && name != ".." && name.find_first_of(kSeparators) == std::string_view::npos;
}

bool CatalogItem::IsValid() const { return isRoot_ || (folder_ && IsName(name_)); }

NodeRef CatalogItem::Node() const {
  if (isRoot_) return CatalogNode::Root();
  return IsValid() ? folder_->Child(name_) : nullptr;
}

std::string CatalogItem::Path() const {
  if (isRoot_) return "/";
  if (!IsValid()) return {};
  std::string path = folder_->Path();
  AppendDiskName(path, name_);
  return path;
}

bool PathIsWithin(std::string_view path, std::string_view folder) {
  return path.starts_with(folder) && (path.size() == folder.size() || folder == "/" || path[folder.size()] == '/');
}

FileResult<CatalogItem> ExecutableItem() {
  // The system names the executable by the path of its file, which holds no link, so it needs none of the reads that
  // resolving a path takes, one a folder, once that path is known to reach the file. It does not when the file is
  // gone, is a memory file, or lies where this process no longer sees it (outside its root, or under another file
  // system mounted since); resolving the name then reports it as before.
  char path[PATH_MAX];
  ssize_t length = sys::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length > 0 && path[0] == '/') {
    path[length] = '\0';
    struct stat file, named;
    if (sys::stat("/proc/self/exe", &file) == 0 && sys::stat(path, &named) == 0 && named.st_dev == file.st_dev &&
        named.st_ino == file.st_ino) {
      return CatalogItem(NodeAtResolvedPath({path, size_t(length)}));
    }
  }
  auto node = NodeAtPath("/proc/self/exe");
  if (!node) return node.Status();
  return CatalogItem(*node);
}

}  // namespace duzevu
