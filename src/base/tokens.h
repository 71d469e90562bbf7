// An Integer cannot hold an address, so where the language hands one out it gets a token from this one table.

#pragma once

#include <cstdint>
#include <typeinfo>

namespace duzevu {

int32_t TokenFor(void* address, const std::type_info& type);
void* AddressOfToken(int32_t token, const std::type_info& type);

// The address's token, the same until it is revoked; 0 for null. Tokens are too large to pass for file descriptors.
template <class T>
int32_t TokenFor(T* address) {
  return TokenFor(address, typeid(T));
}

// Null unless the token is live and was made for a T.
template <class T>
T* AddressOfToken(int32_t token) {
  return static_cast<T*>(AddressOfToken(token, typeid(T)));
}

// For the owner to call before the address dies. An address without a token is ignored.
void RevokeToken(const void* address);

}  // namespace duzevu
