// take_password MASTER SERVICE ACCOUNT: prints and deletes a password of the default key chain, or prints why not.

#include <cstdio>

#include "base/byte_order.h"
#include "core/definitions/registry.h"
#include "core/exceptions/raise.h"
#include "host/host.h"
#include "system/key_chain.h"

using namespace duzevu;

static void TakePassword(string master, string service, string account) {
  // The definitions are looked up before the first use of the chain and before an instance of the
  // item class is made.
  PluginLookupObjectDefinition(KeyChainClass());
  auto chain = Adopt(systemGetDefaultKeyChain());
  KeyChainUnlock(chain.get(), master.get());
  // A call that raises returns here with the exception still pending, so this step has to leave by
  // itself. A wrong master password thus ends the run before anything is found or deleted.
  if (ExceptionPending()) return;
  // A raw pointer, because finding takes its address and may put another item there. The Adopt at
  // the end releases whichever item it then holds.
  auto* item = reinterpret_cast<KeyChainItemData*>(RuntimeNewObject(PluginLookupObjectDefinition(KeyChainItemClass())));
  KeyChainItemAttributeSetter(item, FourCharCode("svce"), service.get());
  KeyChainItemAttributeSetter(item, FourCharCode("acct"), account.get());
  std::fputs(string::Adopt(KeyChainFindPassword(chain.get(), &item)).CString(), stdout);
  KeyChainItemDelete(Adopt(item).get());
}

int main(int, char** argv) {
  return host::WithRuntime([&] {
    auto exception = host::Try([&] { TakePassword(argv[1], argv[2], argv[3]); });
    // The message goes where the password would go and the status stays 0, so a caller tells the
    // two apart by the text alone.
    if (exception) std::fputs(string(exception->Message).CString(), stdout);
    return 0;
  });
}
