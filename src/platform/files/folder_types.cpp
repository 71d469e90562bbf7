/*
 * Turns four-character folder types into folders, by two separate tables. FindFolder gets a path
 * for the type, has the folder made and resolves it to an item. FindFolderOnVolumeOf starts from
 * the root of the volume that holds a given item, and lets temporary and trash folders through
 * only when they belong to the current user. Both give kFileNotFound for a type they do not list.
 */
#include "platform/files/folder_types.h"

#include <sys/stat.h>

#include "base/byte_order.h"
#include "platform/files/open_file.h"
#include "platform/files/system_calls.h"
#include "platform/files/user_folders.h"
#include "platform/files/volumes.h"

namespace duzevu {
namespace {

using std::filesystem::path;

// Stays empty when the user has no home.
path Beneath(const path& folder, const char* name) { return folder.empty() ? folder : folder / name; }

// For the types that this system has no place for.
path OwnFolder(const char* name) { return Beneath(Beneath(UserDataFolder(), "duzevu"), name); }

// Only "pref" and "asup" give another path for another domain. An empty path means that there is
// no such folder, and FindFolder must test for it before it makes anything.
path PathOfFolderType(FolderDomain domain, uint32_t type) {
  switch (type) {
    case FourCharCode("root"): return "/";
    case FourCharCode("macs"): return "/usr";
    case FourCharCode("usrs"): return "/home";
    case FourCharCode("temp"): return TemporaryFolderPath();
    case FourCharCode("cusr"): return HomeFolder();
    case FourCharCode("desk"): return NamedUserFolder("DESKTOP", "Desktop");
    case FourCharCode("docs"): return NamedUserFolder("DOCUMENTS", "Documents");
    // The octal escape ends after three digits, so this is four bytes; a hexadecimal escape would
    // take the "d" as one more digit.
    case FourCharCode("\265doc"): return NamedUserFolder("MUSIC", "Music");
    case FourCharCode("pdoc"): return NamedUserFolder("PICTURES", "Pictures");
    case FourCharCode("sdat"): return NamedUserFolder("PUBLICSHARE", "Public");
    case FourCharCode("cach"): return UserCacheFolder();
    case FourCharCode("pref"): return domain == kLocalDomain ? "/etc" : UserConfigurationFolder();
    case FourCharCode("strt"): return Beneath(UserConfigurationFolder(), "autostart");
    case FourCharCode("asup"): return domain == kLocalDomain ? "/usr/local/share" : UserDataFolder();
    case FourCharCode("dlib"): return UserDataFolder();
    case FourCharCode("apps"): return Beneath(UserDataFolder(), "applications");
    case FourCharCode("font"): return Beneath(UserDataFolder(), "fonts");
    case FourCharCode("trsh"):
    case FourCharCode("empt"): return Beneath(UserDataFolder(), "Trash/files");
    case FourCharCode("amnu"): return OwnFolder("Menu Items");
    case FourCharCode("ctrl"): return OwnFolder("Control Panels");
    case FourCharCode("extn"): return OwnFolder("Extensions");
    case FourCharCode("favs"): return OwnFolder("Favorites");
    case FourCharCode("impr"): return OwnFolder("Printers");
    case FourCharCode("rdoc"): return OwnFolder("Recent Documents");
    case FourCharCode("shdf"): return OwnFolder("Shutdown Items");
    case FourCharCode("site"): return OwnFolder("Internet Sites");
    default: return {};
  }
}

// Others may write on the volume too, so what is there already counts only when it is a real folder of ours.
FileResult<CatalogItem> PrivateFolder(const CatalogItem& folder) {
  if (sys::mkdir(folder.Path().c_str(), S_IRWXU) == 0) return folder;
  auto status = StatItem(folder);
  // Every failure of mkdir comes here, not just that of a name already in use, so a volume that
  // cannot be written and has no such folder gives kFileLocked too.
  if (!status || status->kind != ItemStatus::kFolder || status->owner != geteuid()) return kFileLocked;
  return folder;
}

}  // namespace

FileResult<CatalogItem> FindFolder(FolderDomain domain, uint32_t type) {
  path folder = PathOfFolderType(domain, type);
  if (folder.empty()) return kFileNotFound;
  // The folders of the local domain are everyone's; all others are made for the user alone.
  if (FileStatus failure = CreateFolderPath(folder, domain == kLocalDomain ? ACCESSPERMS : S_IRWXU)) return failure;
  // With "." at the end, AtPath resolves the folder itself: if Documents is a link to /data/docs,
  // the item is /data/docs and not the link.
  return CatalogItem::AtPath((folder / ".").native());
}

FileResult<CatalogItem> FindFolderOnVolumeOf(const CatalogItem& item, uint32_t type) {
  CatalogItem root = VolumeOf(item).root;
  // On the volume mounted at "/" even "root" is not found.
  if (root.IsRoot()) return kFileNotFound;
  std::string user = std::to_string(geteuid());
  switch (type) {
    case FourCharCode("root"): return root;
    // The user ID keeps users apart: user 1000 gets ".Temporary-1000".
    case FourCharCode("temp"): return PrivateFolder(root.Child(".Temporary-" + user));
    case FourCharCode("trsh"):
    case FourCharCode("empt"): {
      auto trash = PrivateFolder(root.Child(".Trash-" + user));
      // The outer folder has to pass the owner check before anything is made in it.
      return trash ? PrivateFolder(trash->Child("files")) : trash;
    }
    default: return kFileNotFound;
  }
}

// The item holds the absolute path of this moment, so a later change of the working folder does
// not alter it.
FileResult<CatalogItem> WorkingFolder() { return CatalogItem::AtPath("."); }

}  // namespace duzevu
