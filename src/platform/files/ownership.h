// A file's mode and owners, by path. Links are followed. A failure is reported as the errno itself, and success as 0.

#pragma once

#include <cstdint>
#include <string>

namespace duzevu {

enum class Account { kOwner, kGroup };

// The mode is the 12 permission bits.
int ReadFileMode(const std::string& path, int32_t& mode);
int ChangeFileMode(const std::string& path, int32_t mode);

// EINVAL for a number without a name, and for a name that nobody has.
int ReadAccountName(const std::string& path, Account account, std::string& name);
int ChangeAccount(const std::string& path, Account account, const std::string& name);

bool MayRead(const std::string& path);
bool MayWrite(const std::string& path);

}  // namespace duzevu
