// Naming files and folders. An item is a reference to a folder and a name in it; it need not exist.
//
// An item's name is its name on disk with "/" in the place of ":". So no name can walk a path: one that holds ":" or a
// zero byte, is empty, or is "." or "..", makes an invalid item, on which everything fails with kBadFileName.

#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/status.h"

namespace duzevu {

inline constexpr std::string_view kRootVolumeName = "Root";

// Turns an item's name into the name on disk, and back.
std::string SwapSeparators(std::string_view name);

class CatalogNode;
struct FolderListing;
using NodeRef = std::shared_ptr<CatalogNode>;

// A place in the tree that everyone who refers to it shares, so that all follow when the library renames or moves it or
// a folder above it. A node holds no descriptor and never looks at the disk.
class CatalogNode : public std::enable_shared_from_this<CatalogNode> {
 public:
  CatalogNode(NodeRef parent, std::string name) : parent_(std::move(parent)), name_(std::move(name)) {}
  ~CatalogNode() { LeaveParent(); }

  static const NodeRef& Root();
  // Null for an ID that was never given out.
  static NodeRef WithID(int32_t id);

  // Null for the root.
  const NodeRef& Parent() const { return parent_; }
  const std::string& Name() const { return name_; }
  std::string Path() const;
  NodeRef Child(const std::string& name);
  // A number for records that leave the library. A node that has one lives for the rest of the run.
  int32_t ID();

  // Takes note that the child of that name is now `newName` in `newParent`.
  void ChildMoved(const std::string& name, const NodeRef& newParent, const std::string& newName);

  // Kept for ListFolder.
  std::shared_ptr<const FolderListing> listing;

 private:
  void LeaveParent();

  NodeRef parent_;
  std::string name_;
  std::map<std::string, CatalogNode*> children_;
  int32_t id_ = 0;
};

class CatalogItem {
 public:
  // An invalid item.
  CatalogItem() = default;
  CatalogItem(NodeRef folder, std::string name) : folder_(std::move(folder)), name_(std::move(name)) {}
  // Where the node is now.
  explicit CatalogItem(const NodeRef& node);

  // The item at a POSIX path, whose folder must exist. Links among the folders are followed, a link at the end is not.
  static FileResult<CatalogItem> AtPath(std::string_view path);

  // Whether an item can have the name: one that is not empty, "." or "..", and holds no ":" and no zero byte.
  static bool IsName(std::string_view name);

  bool IsValid() const;
  // Whether this is "/".
  bool IsRoot() const { return isRoot_; }
  const std::string& Name() const { return name_; }
  // The folder that holds the item; null for "/".
  const NodeRef& Folder() const { return folder_; }
  // The item itself as a place, to hold other items; null for an invalid item.
  NodeRef Node() const;

  // Invalid above "/".
  CatalogItem Parent() const { return CatalogItem(folder_); }
  CatalogItem Child(std::string name) const { return {Node(), std::move(name)}; }
  CatalogItem Sibling(std::string name) const { return {folder_, std::move(name)}; }

  // The absolute POSIX path; empty for an invalid item.
  std::string Path() const;

 private:
  NodeRef folder_;
  std::string name_;
  bool isRoot_ = false;
};

// Whether the path is the folder's own or lies beneath it. Both are absolute and without links.
bool PathIsWithin(std::string_view path, std::string_view folder);

// The running program's file.
FileResult<CatalogItem> ExecutableItem();

}  // namespace duzevu
