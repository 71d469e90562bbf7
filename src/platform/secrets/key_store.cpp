/*
 * Gives callers numbers in place of key chain files and their records. GetChain and GetDefault
 * enter a path in chains_, and its position there, counted from 1, is the chain's ID. AddItem and
 * FindItem enter a chain and a record's random id in items_ under a new item ID, through which the
 * later item calls find the record in a fresh reading of the file. Items point at elements of
 * chains_, so adding a chain must not move those already there.
 */
#include "platform/secrets/key_store.h"

#include <algorithm>
#include <memory>

#include "base/immortal.h"
#include "platform/files/open_file.h"
#include "platform/files/system_calls.h"
#include "platform/files/user_folders.h"
#include "platform/secrets/sodium.h"

namespace duzevu {
namespace {

namespace fs = std::filesystem;

constexpr char kExtension[] = ".keychain";
constexpr char kFirstChain[] = "login.keychain";
constexpr char kDefaultNote[] = "default";  // holds the name of the default chain's file

// Empty for a user without a home.
fs::path Folder() {
  fs::path data = UserDataFolder();
  // An empty path stays empty, since joining it would give a folder relative to the working
  // directory.
  return data.empty() ? data : data / "duzevu/keychains";
}

// The predicate holds views, so the strings behind them must outlive it and stay unchanged while
// it is in use.
auto Named(std::string_view service, std::string_view account) {
  return [=](const KeyChainRecord& record) {
    return record.attributes[kServiceName] == service && record.attributes[kAccountName] == account;
  };
}

KeyChainStatus CheckUnique(const KeyChainFile::Records& records, const KeyChainRecord& record) {
  auto same = Named(record.attributes[kServiceName], record.attributes[kAccountName]);
  // The record is already among the records, so one match is itself and a second is a duplicate.
  // Renaming account "ann" to "bob" beside an existing "bob" of the same service counts 2, and
  // Update then stores nothing.
  return std::ranges::count_if(records, same) > 1 ? kKeyChainDuplicateItem : kKeyChainOK;
}

}  // namespace

KeyStore& KeyStore::Shared() {
  static Immortal<KeyStore> store;
  return *store;
}

std::vector<fs::path> KeyStore::ChainPaths() {
  std::vector<fs::path> paths;
  fs::path folder = Folder();
  std::unique_ptr<DIR, int (*)(DIR*)> entries(sys::opendir(folder.c_str()), closedir);
  // A folder that cannot be opened gives an empty list.
  while (dirent* entry = entries ? readdir(entries.get()) : nullptr) {
    // Also passes over the default note and unfinished copies: the extension of
    // "login.keychain.a1B2c3" is ".a1B2c3".
    if (fs::path(entry->d_name).extension() == kExtension) paths.push_back(folder / entry->d_name);
  }
  // readdir promises no order, and GetChain's index needs a steady one.
  std::ranges::sort(paths);
  return paths;
}

KeyStore::ChainID KeyStore::IDOf(const fs::path& path) {
  size_t index = std::ranges::find(chains_, path, &KeyChainFile::Path) - chains_.begin();
  // A path met before keeps its entry, and with it its ID and any key it was unlocked with.
  if (index == chains_.size()) chains_.emplace_back(path);
  return index + 1;
}

KeyChainFile* KeyStore::Chain(ChainID chain) {
  return chain >= 1 && chain <= std::ssize(chains_) ? &chains_[chain - 1] : nullptr;
}

KeyChainStatus KeyStore::GetChain(int32_t index, ChainID& chain) {
  std::vector<fs::path> paths = ChainPaths();
  if (index < 0 || index >= std::ssize(paths)) return kKeyChainNoSuchChain;
  // The index shifts when files come or go; the ID does not.
  chain = IDOf(paths[index]);
  return kKeyChainOK;
}

KeyChainStatus KeyStore::CreateChain() {
  fs::path folder = Folder();
  CreateFolderPath(folder, S_IRWXU);
  // The new chain gets no ID here; GetChain or GetDefault gives it one.
  return folder.empty() ? kKeyChainCreateFailed : KeyChainFile(folder / kFirstChain).Create();
}

KeyChainStatus KeyStore::GetDefault(ChainID& chain) {
  std::string name = ReadFileAtPath(Folder() / kDefaultNote).value_or("");
  // Without a zero byte, find gives npos and the whole name is kept.
  name.resize(std::min(name.find('\0'), name.size()));
  // The name is matched against the chains present, so a note that names a deleted one gives no
  // default.
  for (const fs::path& path : ChainPaths()) {
    if (path.filename() != name) continue;
    chain = IDOf(path);
    return kKeyChainOK;
  }
  return kKeyChainNoDefault;
}

KeyChainStatus KeyStore::SetDefault(ChainID chain) {
  if (!Chain(chain)) return kKeyChainInvalid;
  const fs::path& path = Chain(chain)->Path();
  bool noted = ReplacePrivateFile(path.parent_path() / kDefaultNote, path.filename().native());
  return noted ? kKeyChainOK : kKeyChainReadOnly;
}

KeyChainStatus KeyStore::Unlock(ChainID chain, std::string_view password) {
  return Chain(chain) ? Chain(chain)->Unlock(password) : kKeyChainInvalid;
}

KeyChainStatus KeyStore::Lock(ChainID chain) {
  if (!Chain(chain)) return kKeyChainInvalid;
  Chain(chain)->Lock();
  return kKeyChainOK;
}

void KeyStore::LockAll() {
  for (KeyChainFile& chain : chains_) chain.Lock();
}

KeyStore::ItemID KeyStore::NewItemID(KeyChainFile* chain, uint64_t recordID) {
  do {
    // Runs from 1 to INT32_MAX and round again without overflow or a 0: 2147483647 % 2147483647 +
    // 1 = 1. A number still in items_ is refused by try_emplace, and the next is tried.
    lastItemID_ = lastItemID_ % INT32_MAX + 1;
  } while (!items_.try_emplace(lastItemID_, Item{chain, recordID}).second);
  return lastItemID_;
}

KeyChainStatus KeyStore::AddItem(ChainID chain, KeyChainRecord record, ItemID& item) {
  if (!Chain(chain)) return kKeyChainInvalid;
  KeyChainStatus status = Chain(chain)->Update([&](Records& records) {
    // Drawn inside the change, when Read has already initialised libsodium. It is set in the outer
    // record too, which NewItemID needs afterwards.
    Sodium().randombytes_buf(&record.id, sizeof record.id);
    records.push_back(record);
    return CheckUnique(records, record);
  });
  if (status == kKeyChainOK) item = NewItemID(Chain(chain), record.id);
  return status;
}

KeyChainStatus KeyStore::FindItem(ChainID chain, std::string_view service, std::string_view account, ItemID& item,
                                  Secret& password) {
  Records records;
  if (KeyChainStatus status = Chain(chain) ? Chain(chain)->Read(records) : kKeyChainInvalid) return status;
  auto record = std::ranges::find_if(records, Named(service, account));
  if (record == records.end()) return kKeyChainItemNotFound;
  // Each successful search issues a new ID, even for a record that already has one.
  item = NewItemID(Chain(chain), record->id);
  password = std::move(record->password);
  return kKeyChainOK;
}

KeyChainStatus KeyStore::GetAttribute(ItemID item, KeyChainAttribute attribute, std::string& value) {
  auto known = items_.find(item);
  if (known == items_.end()) return kKeyChainInvalidItemReference;
  Records records;
  if (KeyChainStatus status = known->second.chain->Read(records)) return status;
  auto record = std::ranges::find(records, known->second.recordID, &KeyChainRecord::id);
  // The ID can outlive its record, which DeleteItem or another process may have removed from the
  // file.
  if (record == records.end()) return kKeyChainInvalidItemReference;
  value = record->attributes[attribute];
  return kKeyChainOK;
}

KeyChainStatus KeyStore::UpdateItem(ItemID item,
                                    const std::function<KeyChainStatus(Records&, Records::iterator)>& change) {
  auto known = items_.find(item);
  if (known == items_.end()) return kKeyChainInvalidItemReference;
  return known->second.chain->Update([&](Records& records) {
    // Searched anew under the lock, as positions may have changed since the ID was issued. The
    // iterator is good only during the change.
    auto record = std::ranges::find(records, known->second.recordID, &KeyChainRecord::id);
    return record == records.end() ? kKeyChainInvalidItemReference : change(records, record);
  });
}

KeyChainStatus KeyStore::SetAttribute(ItemID item, KeyChainAttribute attribute, std::string_view value) {
  return UpdateItem(item, [&](Records& records, Records::iterator record) {
    record->attributes[attribute] = value;
    return CheckUnique(records, *record);
  });
}

KeyChainStatus KeyStore::DeleteItem(ItemID item) {
  return UpdateItem(item, [](Records& records, Records::iterator record) {
    // The entry in items_ stays, so later calls with this ID find no record and report an invalid
    // reference.
    records.erase(record);
    return kKeyChainOK;
  });
}

}  // namespace duzevu
