/*
 * Two maps mirror each other, one from token to address and type, the other from address to token.
 * TokenFor fills both and RevokeToken empties both.
 */
#include "base/tokens.h"

#include "base/immortal.h"
#include "base/int_map.h"

namespace duzevu {
namespace {

constexpr int32_t kFirstToken = 0x40000000;

struct Referent {
  void* address;
  const std::type_info* type;
};

Immortal<IntMap<Referent>> sReferents;
Immortal<IntMap<int32_t>> sTokens;
int32_t sLastToken = kFirstToken;

}  // namespace

int32_t TokenFor(void* address, const std::type_info& type) {
  if (!address) return 0;
  // The type recorded at the first call stays, whatever type a later call names.
  if (int32_t* token = sTokens->GetEntry(address)) return *token;
  do {
    // The first token is 0x40000001; after INT32_MAX the numbers start over, skipping live ones.
    sLastToken = sLastToken == INT32_MAX ? kFirstToken : sLastToken + 1;
  } while (sReferents->GetEntry(sLastToken));
  sReferents->AddEntry(sLastToken, {address, &type});
  sTokens->AddEntry(address, sLastToken);
  return sLastToken;
}

void* AddressOfToken(int32_t token, const std::type_info& type) {
  Referent* referent = sReferents->GetEntry(token);
  return referent && *referent->type == type ? referent->address : nullptr;
}

void RevokeToken(const void* address) {
  if (int32_t* token = sTokens->GetEntry(address)) {
    // `token` points into sTokens, so that entry goes last.
    sReferents->RemoveEntry(*token);
    sTokens->RemoveEntry(address);
  }
}

}  // namespace duzevu
