/*
 * Gets libsodium's functions through Needed, which names the key chain.
 */
#include "platform/secrets/sodium.h"

namespace duzevu {

const Libsodium& Sodium() { return Needed<Libsodium>(DUZEVU_SONAME_SODIUM, "The key chain"); }

}  // namespace duzevu
