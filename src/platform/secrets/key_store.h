// The user's key chains: the files in one private folder beneath the user's data folder. Chains and items are known by
// small numbers that hold for this process; 0 is none.

#pragma once

#include <deque>
#include <unordered_map>

#include "platform/secrets/key_chain_file.h"

namespace duzevu {

class KeyStore {
 public:
  using ChainID = int32_t;
  using ItemID = int32_t;

  static KeyStore& Shared();

  // Chains are numbered from 0 in the order of their names.
  int32_t CountChains() { return ChainPaths().size(); }
  KeyChainStatus GetChain(int32_t index, ChainID& chain);
  // A locked chain, whose first Unlock sets its password.
  KeyChainStatus CreateChain();
  KeyChainStatus GetDefault(ChainID& chain);
  KeyChainStatus SetDefault(ChainID chain);

  KeyChainStatus Unlock(ChainID chain, std::string_view password);
  KeyChainStatus Lock(ChainID chain);
  void LockAll();

  // A chain holds one item for each service and account. The caller releases the IDs that these two give.
  KeyChainStatus AddItem(ChainID chain, KeyChainRecord record, ItemID& item);
  KeyChainStatus FindItem(ChainID chain, std::string_view service, std::string_view account, ItemID& item,
                          Secret& password);
  void ReleaseItem(ItemID item) { items_.erase(item); }

  KeyChainStatus GetAttribute(ItemID item, KeyChainAttribute attribute, std::string& value);
  KeyChainStatus SetAttribute(ItemID item, KeyChainAttribute attribute, std::string_view value);
  KeyChainStatus DeleteItem(ItemID item);

 private:
  using Records = KeyChainFile::Records;
  struct Item {
    KeyChainFile* chain;
    uint64_t recordID;
  };

  static std::vector<std::filesystem::path> ChainPaths();
  ChainID IDOf(const std::filesystem::path& path);
  KeyChainFile* Chain(ChainID chain);
  ItemID NewItemID(KeyChainFile* chain, uint64_t recordID);
  KeyChainStatus UpdateItem(ItemID item, const std::function<KeyChainStatus(Records&, Records::iterator)>& change);

  std::deque<KeyChainFile> chains_;
  std::unordered_map<ItemID, Item> items_;
  ItemID lastItemID_ = 0;
};

}  // namespace duzevu
