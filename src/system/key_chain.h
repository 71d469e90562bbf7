// The KeyChain and KeyChainItem classes, through which a program keeps secrets in the user's key chain.

#pragma once

#include "duzevu/key_chain.h"

namespace duzevu {

// Start-up registers neither; a program makes their run-time classes like any other's.
ObjectDefinition* KeyChainClass();
ObjectDefinition* KeyChainItemClass();

// Raises KeyChainException with the status and its message.
void RaiseKeyChainError(int32_t status);

}  // namespace duzevu
