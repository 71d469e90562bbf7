// The classes KeyChain and KeyChainItem, and the key-chain members of the System module. A failure raises
// KeyChainException with the status as its ErrorNumber.

#ifndef DUZEVU_KEY_CHAIN_H
#define DUZEVU_KEY_CHAIN_H

#include "duzevu/objects.h"

DUZEVU_OPAQUE(KeyChainObject);
DUZEVU_OPAQUE(KeyChainItemData);

// ---- System ----

// The number of the user's chains.
DUZEVU_API int32_t systemGetKeyChainCount(void);
// When the user has no chain yet, this makes one. It is locked, and its first Unlock sets its password.
DUZEVU_API KeyChainObject* systemGetDefaultKeyChain(void);
// The choice is remembered for later runs. Nil raises NilObjectException.
DUZEVU_API void systemSetDefaultKeyChain(KeyChainObject* keyChain);

// ---- KeyChain ----

// Makes the object stand for the user's chain of that number, from 0.
DUZEVU_API void KeyChainConstructor(KeyChainObject* self, int32_t index);
// A chain is unlocked for this process only. Nobody can be asked for a password, so "" unlocks nothing.
DUZEVU_API void KeyChainUnlock(KeyChainObject* self, stringStorage* password);
DUZEVU_API void KeyChainLock(KeyChainObject* self, uint8_t lockAll);
// Stores the password under the item's service and account, and attaches the item to what was stored.
DUZEVU_API void KeyChainAddPassword(KeyChainObject* self, KeyChainItemData* item, stringStorage* password);
// The password stored under the item's service and account. The variable gets a new, attached item.
DUZEVU_API stringStorage* KeyChainFindPassword(KeyChainObject* self, KeyChainItemData** item);

// ---- KeyChainItem ----

// The class's hooks.
DUZEVU_API void KeyChainItemConstructor(KeyChainItemData* self);
DUZEVU_API void KeyChainItemDestructor(KeyChainItemData* self);
// The tag is 'desc', 'icmt', 'labl', 'svce' or 'acct'. An attached item's texts are the chain's; "" while it is locked.
DUZEVU_API stringStorage* KeyChainItemAttributeGetter(KeyChainItemData* self, intptr_t tag);
DUZEVU_API void KeyChainItemAttributeSetter(KeyChainItemData* self, intptr_t tag, stringStorage* value);
// Removes an attached item from its chain.
DUZEVU_API void KeyChainItemDelete(KeyChainItemData* self);

#endif
