/*
 * Reads and changes the mode, owner and group of the item at a path. The account functions
 * translate between names and IDs through the user and group databases, with the Account value
 * choosing which of the two is asked. Nothing is kept between calls.
 */
#include "platform/files/ownership.h"
#include "platform/files/system_calls.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace duzevu {
namespace {

// chown leaves an ID of -1 as it is, so the owner can change without the group and the reverse.
constexpr id_t kUnchanged = -1;

int ErrorOfCall(int result) { return result == 0 ? 0 : errno; }

// The name lies in storage that the next look-up may overwrite, so the caller copies it at once.
const char* NameOf(Account account, const struct stat& facts) {
  if (account == Account::kOwner) {
    const passwd* user = getpwuid(facts.st_uid);
    return user ? user->pw_name : nullptr;
  }
  const group* members = getgrgid(facts.st_gid);
  return members ? members->gr_name : nullptr;
}

}  // namespace

int ReadFileMode(const std::string& path, int32_t& mode) {
  struct stat facts;
  if (sys::stat(path.c_str(), &facts) != 0) return errno;
  mode = facts.st_mode & ALLPERMS;
  return 0;
}

int ChangeFileMode(const std::string& path, int32_t mode) {
  return ErrorOfCall(sys::chmod(path.c_str(), mode & ALLPERMS));
}

int ReadAccountName(const std::string& path, Account account, std::string& name) {
  struct stat facts;
  if (sys::stat(path.c_str(), &facts) != 0) return errno;
  const char* found = NameOf(account, facts);
  if (!found) return EINVAL;
  name = found;
  return 0;
}

int ChangeAccount(const std::string& path, Account account, const std::string& name) {
  // c_str() ends at the first zero byte, so a name with one inside would be looked up by its first
  // part alone.
  if (name.find('\0') != std::string::npos) return EINVAL;
  if (account == Account::kOwner) {
    const passwd* user = getpwnam(name.c_str());
    return user ? ErrorOfCall(sys::chown(path.c_str(), user->pw_uid, kUnchanged)) : EINVAL;
  }
  const group* members = getgrnam(name.c_str());
  return members ? ErrorOfCall(sys::chown(path.c_str(), kUnchanged, members->gr_gid)) : EINVAL;
}

bool MayRead(const std::string& path) { return sys::access(path.c_str(), R_OK) == 0; }

bool MayWrite(const std::string& path) { return sys::access(path.c_str(), W_OK) == 0; }

}  // namespace duzevu
