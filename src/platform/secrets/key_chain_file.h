// One key chain on disk, encrypted under its password. docs/key-chain-format.md describes the bytes.

#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace duzevu {

// The numbers reach programs as an exception's ErrorNumber.
enum KeyChainStatus : int32_t {
  kKeyChainOK = 0,
  kKeyChainNotAvailable = -25291,
  kKeyChainReadOnly = -25292,
  kKeyChainAuthorizationFailed = -25293,
  kKeyChainNoSuchChain = -25294,
  kKeyChainInvalid = -25295,
  kKeyChainDuplicateItem = -25299,
  kKeyChainItemNotFound = -25300,
  kKeyChainInvalidItemReference = -25304,
  kKeyChainNoDefault = -25307,
  kKeyChainInteractionNotAllowed = -25308,  // it is locked, and nobody can be asked for the password
  kKeyChainWrongVersion = -25310,
  kKeyChainCreateFailed = -25318,
};

enum KeyChainAttribute { kDescription, kComment, kLabel, kServiceName, kAccountName, kKeyChainAttributeCount };

// Bytes that are wiped before their memory is given back.
class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string_view bytes) : bytes_(bytes.begin(), bytes.end()) {}
  explicit Secret(size_t size) : bytes_(size) {}
  Secret(const Secret&) = default;
  Secret(Secret&&) = default;
  Secret& operator=(Secret other) {
    bytes_.swap(other.bytes_);
    return *this;
  }
  ~Secret();

  uint8_t* data() { return bytes_.data(); }
  std::string_view View() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

 private:
  std::vector<uint8_t> bytes_;
};

struct KeyChainRecord {
  uint64_t id = 0;  // random, so that a deleted record's never comes back
  std::array<std::string, kKeyChainAttributeCount> attributes;
  Secret password;
};

// Every operation reads the file anew, so several processes can share it.
class KeyChainFile {
 public:
  using Records = std::vector<KeyChainRecord>;

  explicit KeyChainFile(std::filesystem::path path) : path_(std::move(path)) {}
  const std::filesystem::path& Path() const { return path_; }

  // Makes a locked chain that has no password yet, unless the file exists.
  KeyChainStatus Create();

  // The first password that a chain is given becomes its own.
  KeyChainStatus Unlock(std::string_view password);
  void Lock() { key_.reset(); }

  KeyChainStatus Read(Records& records);
  // Stores what the change makes of the records, if it succeeds. No other process writes in between.
  KeyChainStatus Update(const std::function<KeyChainStatus(Records&)>& change);

 private:
  struct Key {
    std::string salt;
    Secret bytes;
  };

  KeyChainStatus Load(std::string& body) const;
  KeyChainStatus Store(const Records& records, Key& key) const;
  static bool Decrypt(std::string_view body, Key& key, Records& records);

  std::filesystem::path path_;
  std::optional<Key> key_;  // while unlocked
};

// Replaces the file in one step by one that only the user can read.
bool ReplacePrivateFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace duzevu
