#include "files/items/special_folder_table.h"

#include <algorithm>

#include "base/byte_order.h"
#include "files/items/fsref_item.h"

namespace duzevu {
namespace {

constexpr SpecialFolderRow AtPath(const char* property, uint32_t code, const char* path) {
  return {.property = property, .code = code, .path = path};
}

constexpr SpecialFolderRow kRows[] = {
    {"Trash", kTrashFolderCode, FourCharCode("trsh")},
    {"Temporary", 1001, FourCharCode("temp")},
    {"Fonts", 1002, FourCharCode("font")},
    {"ApplicationData", 1003, FourCharCode("asup"), kUserDomain},
    {"ShutdownItems", 1004, FourCharCode("shdf")},
    {"StartupItems", 1005, FourCharCode("strt")},
    {"Preferences", 1006, FourCharCode("pref"), kUserDomain},
    {"Extensions", 1007, FourCharCode("extn")},
    {"ControlPanels", 1008, FourCharCode("ctrl")},
    {"Desktop", 1009, FourCharCode("desk"), kUserDomain},
    {"Documents", 1010, FourCharCode("docs"), kUserDomain},
    {"AppleMenu", 1011, FourCharCode("amnu")},
    {"System", 1012, FourCharCode("macs")},
    {"SharedApplicationData", 1013, FourCharCode("asup"), kLocalDomain},
    {"SharedDesktop", 1014},
    {"Favorites", 1015, FourCharCode("favs"), kUserDomain},
    {"SharedFavorites", 1016},
    {"SharedDocuments", 1017, FourCharCode("sdat")},
    {"Cookies", kCookiesFolderCode, FourCharCode("dlib"), kUserDomain},
    {"History", 1019, FourCharCode("site"), kUserDomain},
    {"InternetCache", 1020, FourCharCode("cach"), kUserDomain},
    {"Music", 1021, FourCharCode("\265doc"), kUserDomain},
    {"Pictures", 1022, FourCharCode("pdoc"), kUserDomain},
    {"Applications", 1023, FourCharCode("apps")},
    {"SharedApplications", 1024},
    {"RecentItems", 1025, FourCharCode("rdoc")},
    {"SendTo", 1026},
    {"Windows", 1027},
    {nullptr, 1028, FourCharCode("root")},
    {"SharedStartupItems", 1029},
    {"Templates", 1030},
    {"SharedTemplates", 1031},
    {"NetworkPlaces", 1032},
    {"Printers", 1033, FourCharCode("impr")},
    {"SharedPreferences", 1046, FourCharCode("pref"), kLocalDomain},
    AtPath("Etc", 1034, "/etc"),
    AtPath("Bin", 1035, "/bin"),
    AtPath("UserBin", 1036, "/usr/bin"),
    AtPath("SBin", 1037, "/sbin"),
    AtPath("UserSBin", 1038, "/usr/sbin"),
    AtPath("Var", 1039, "/var"),
    AtPath("VarLog", 1040, "/var/log"),
    {"UserHome", 1041, FourCharCode("cusr"), kUserDomain},
    {"Home", 1042, FourCharCode("usrs"), kUserDomain},
    AtPath("Mount", 1043, "/Volumes"),
    AtPath("Library", 1044, "/Library"),
    {"UserLibrary", 1045, FourCharCode("dlib"), kUserDomain},
    {"CurrentWorkingDirectory", kWorkingFolderCode},
};

FileResult<CatalogItem> FindFolderNear(const CatalogItem& near, FolderDomain domain, uint32_t type) {
  auto folder = FindFolderOnVolumeOf(near, type);
  return folder ? folder : FindFolder(domain, type);
}

}  // namespace

std::span<const SpecialFolderRow> SpecialFolderRows() { return kRows; }

FileResult<CatalogItem> FindSpecialFolder(uint32_t code, const CatalogItem& near) {
  if (code == kWorkingFolderCode) {
    auto folder = WorkingFolder();
    return folder ? folder : CatalogItem::AtPath(ComputeApplicationPath(true).Bytes());
  }
  const SpecialFolderRow* row = std::ranges::find(kRows, code, &SpecialFolderRow::code);
  if (row == std::end(kRows)) return FindFolderNear(near, kOnSystemDisk, code);
  if (row->path) return CatalogItem::AtPath(row->path);
  auto folder = FindFolderNear(near, row->domain, row->type);
  if (folder && code == kCookiesFolderCode) return folder->Child("Cookies");
  return folder;
}

FileItem FolderItemImpMac2::GetSpecialFolder(uint32_t code) {
  auto folder = FindSpecialFolder(code, Exists() ? item_ : CatalogItem());
  return SetLastErrorCode(folder.Status()) ? Resolved(New(*folder)) : nullptr;
}

}  // namespace duzevu
