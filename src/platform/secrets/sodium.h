// libsodium, loaded when the key chain first needs it. Only the key chain's files include this header.

#pragma once

#include <sodium.h>

#include "platform/processes/needed_library.h"

// clang-format off
#define DUZEVU_SODIUM_FUNCTIONS(X) \
  X(crypto_aead_xchacha20poly1305_ietf_decrypt) X(crypto_aead_xchacha20poly1305_ietf_encrypt) X(crypto_generichash) \
  X(crypto_pwhash) X(randombytes_buf) X(sodium_init) X(sodium_memzero)
// clang-format on

namespace duzevu {

struct Libsodium {
  DUZEVU_NEEDED_FUNCTIONS(DUZEVU_SODIUM_FUNCTIONS)
};

const Libsodium& Sodium();

}  // namespace duzevu
