// Making items from records and from the three forms of path.

#include "core/exceptions/exception_classes.h"
#include "duzevu/application_file.h"
#include "files/items/fsref_item.h"
#include "files/items/path_text.h"
#include "platform/files/records.h"
#include "platform/files/volumes.h"
#include "platform/processes/process.h"
#include "text/byte_compare.h"
#include "text/fields.h"

namespace duzevu {
namespace {

FileItem ItemOrVoid(const FileResult<CatalogItem>& item) { return FolderItemImpMac::New(item.value_or(CatalogItem())); }

FileItem VolumeNamed(const string& name) {
  for (const Volume& volume : MountedVolumes()) {
    if (TextFromFileSystem(volume.root.Name()).Compare(name) == 0) return FolderItemImpMac::New(volume.root);
  }
  return nullptr;
}

FileItem BesideApplication(const string& name) {
  auto application = ItemOfFSSpec(applSpec);
  if (!application) application = ExecutableItem();
  FileItem item = application ? ItemOrVoid(application->Parent())->GetChildByName(name, kResolveAliases) : nullptr;
  return item ? std::move(item) : FolderItemImpMac::New(CatalogItem());
}

FileItem FollowColonPath(const string& path) {
  if (path.IsEmpty()) return FolderItemImpMac2::ConstructFromPOSIXPath(ComputeApplicationPath(true).Bytes());
  if (path.Bytes().find(':') == std::string_view::npos) return BesideApplication(path);
  // The empty piece after a folder's final colon is dropped, which leaves the folder.
  std::vector<string> names = SplitString(path, ':');
  FileItem item = names.empty() ? nullptr : VolumeNamed(names[0]);
  for (size_t i = 1; item && i < names.size(); ++i) item = item->GetChildByName(names[i], kResolveAliases);
  return item;
}

// "/Volumes/Name" stands for the volume, even where that is a link.
bool NamesMountPoint(std::string_view path) {
  std::vector<string> names = SplitString(TextFromFileSystem(path), '/');
  std::erase_if(names, [](const string& name) { return name.IsEmpty(); });
  return names.size() == 2 && names[0].Matches("Volumes");
}

// What follows "file://", without a host that is this machine.
std::string_view WithoutLoopbackHost(std::string_view rest) {
  std::string_view host = rest.substr(0, rest.find('/'));
  return EqualIgnoringASCIICase(host, "localhost") || host == "127.0.0.1" ? rest.substr(host.size()) : rest;
}

}  // namespace

string ComputeApplicationPath(bool folderOnly) {
  std::string_view path = ExecutablePath();
  return TextFromFileSystem(folderOnly ? path.substr(0, path.rfind('/') + 1) : path);
}

void RaiseRelativeShellPath() {
  RaiseExceptionClassWMessage(UnsupportedFormatExceptionClass(),
                              "Passing non-absolute shell paths is not currently supported");
}

FileItem FolderItemImpMac::New(CatalogItem item) { return std::make_unique<FolderItemImpMac2>(std::move(item)); }

FileItem FolderItemImpMac::New(const FSSpec* spec) { return ItemOrVoid(ItemOfFSSpec(*spec)); }

FileItem FolderItemImpMac::New(const FSRef& ref, const string& name) {
  CatalogItem item = ItemOfFSRef(ref).value_or(CatalogItem());
  return New(name.IsEmpty() ? item : item.Child(ConvertForFileSystem(name)));
}

FileItem FolderItemImpMac::New(const string& path, bool* invalid) {
  FileItem item = FollowColonPath(TextFromFileSystem(ConvertForFileSystem(path)));
  if (invalid) *invalid = !item;
  return item ? std::move(item) : New(CatalogItem());
}

FileItem FolderItemImpMac::GetMacVolume(int32_t index) {
  std::vector<Volume> volumes = MountedVolumes();
  return index >= 0 && index < std::ssize(volumes) ? New(volumes[index].root) : nullptr;
}

FileItem FolderItemImpMac2::ConstructFromPOSIXPath(std::string_view path) {
  auto item = CatalogItem::AtPath(path);
  return item ? Resolved(New(*item)) : nullptr;
}

FileItem FolderItemImpMac2::ConstructFromPathRetainAliases(std::string_view path) {
  if (!path.starts_with('/')) {
    RaiseRelativeShellPath();
    return nullptr;
  }
  if (NamesMountPoint(path)) return ConstructFromPOSIXPath(path);
  auto item = CatalogItem::AtPath(path);
  return item ? New(*item) : nullptr;
}

FileItem FolderItemImpMac2::ConstructFromShellPath(const string& path, bool resolve) {
  std::string bytes = UnescapeShellPath(ConvertForFileSystem(path));
  return resolve ? ConstructFromPOSIXPath(bytes) : ConstructFromPathRetainAliases(bytes);
}

FileItem FolderItemImpMac2::ConstructFromURL(const string& url, bool resolve) {
  std::string text = ConvertForFileSystem(url);
  if (!IsFileURL(text)) {
    if (resolve) return nullptr;
    RaiseExceptionClassWMessage(UnsupportedFormatExceptionClass(),
                                "True path for non file URLs is not currently supported");
    return nullptr;
  }
  std::string_view rest = WithoutLoopbackHost(std::string_view(text).substr(kFileURLPrefix.size()));
  if (!resolve) {
    auto path = DecodedPath(rest);
    return path ? ConstructFromPathRetainAliases('/' + *path) : nullptr;
  }
  // Read strictly, a URL can name another machine, and its query and fragment are no part of the path.
  auto path = rest.starts_with('/') ? DecodedPath(rest.substr(0, rest.find_first_of("?#"))) : std::nullopt;
  return path ? ConstructFromPOSIXPath(*path) : nullptr;
}

FileItem FolderItemImp::ConstructFromAbsolutePath(const string& path, bool* invalid) {
  return FolderItemImpMac::New(path, invalid);
}

FileItem FolderItemImp::ConstructFromShellPath(const string& path, bool resolve) {
  return FolderItemImpMac2::ConstructFromShellPath(path, resolve);
}

FileItem FolderItemImp::ConstructFromURL(const string& url, bool resolve) {
  return FolderItemImpMac2::ConstructFromURL(url, resolve);
}

FileItem FolderItemImp::ConstructFromSaveInfoString(const string& info, FolderItemImp* base) {
  return FolderItemImpMac::ConstructFromSaveInfoString(info, base);
}

FileItem FolderItemImp::ConstructFromSpecialFolder(uint32_t code) {
  // An item that does not exist has no volume of its own to look on.
  return FolderItemImpMac2().GetSpecialFolder(code);
}

}  // namespace duzevu
