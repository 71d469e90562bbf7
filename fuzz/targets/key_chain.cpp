// Key chain files. Most inputs are item lists, sealed under the chain's key as a writer would seal them, so that the
// fuzzer reaches the items and not only the checksum; input that starts with 0 is the whole file as it stands.

#include <sodium.h>

#include <fstream>

#include "base/byte_order.h"
#include "class_of_definition.h"
#include "duzevu/key_chain.h"
#include "fuzz_support.h"
#include "system/key_chain.h"

namespace duzevu::fuzz {
namespace {

namespace fs = std::filesystem;

// The length is explicit because the text holds NUL bytes. These eight bytes open the file and are
// also authenticated with the sealed items.
constexpr std::string_view kPreamble("DzKC\0\0\0\1", 8);
constexpr char kPassword[] = "fuzz";

// What it takes to write a chain file that the library will open: where it lies, the salt in its
// header and the key derived from the two constants of password and cost with that salt.
struct Chain {
  Ref<KeyChainObject> object;
  fs::path file;
  std::string salt;
  uint8_t key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
};

// The user's first chain, unlocked once: the key takes 64 MiB and a good part of a second to derive.
Chain& TheChain() {
  static Chain chain = [] {
    fs::path data = Scratch() / "data";
    // Has to be set before the library is first asked for its default chain, so that the chain's
    // file lies in the scratch folder.
    setenv("XDG_DATA_HOME", data.c_str(), true);
    ClassOfDefinition(KeyChainClass());
    ClassOfDefinition(KeyChainItemClass());
    Chain made{Adopt(systemGetDefaultKeyChain()), data / "duzevu/keychains/login.keychain"};
    KeyChainUnlock(made.object.get(), string(kPassword).get());
    std::ifstream in(made.file, std::ios::binary);
    made.salt.resize(crypto_pwhash_SALTBYTES);
    // The salt follows the preamble, so it can be read only once the library has written the file.
    in.seekg(kPreamble.size()).read(made.salt.data(), made.salt.size());
    // The password goes in without its closing NUL. The 2 passes and 64 MiB must match what the
    // library uses, or files sealed with this key would not open there.
    if (crypto_pwhash(made.key, sizeof made.key, kPassword, sizeof kPassword - 1,
                      reinterpret_cast<const uint8_t*>(made.salt.data()), 2, 64 << 20,
                      crypto_pwhash_ALG_ARGON2ID13) != 0) {
      std::abort();
    }
    return made;
  }();
  return chain;
}

// Lays the file out as preamble, salt, nonce, sealed items and checksum. With libsodium's sizes
// that is 8 + 16 + 24 + (items + 16) + 32 bytes, so an empty list makes a file of 96.
std::string Sealed(const Chain& chain, std::string_view items) {
  // The nonce is fixed, so the same items give the same file and a finding can be repeated.
  std::string nonce(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES, '\0');
  std::string cipher(items.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  auto bytes = [](auto& text) { return reinterpret_cast<uint8_t*>(const_cast<char*>(text.data())); };
  crypto_aead_xchacha20poly1305_ietf_encrypt(bytes(cipher), nullptr, bytes(items), items.size(), bytes(kPreamble),
                                             kPreamble.size(), nullptr, bytes(nonce), chain.key);
  std::string file = std::string(kPreamble) + chain.salt + nonce + cipher;
  std::string sum(crypto_generichash_BYTES, '\0');
  // The sum covers all that comes before it, so it is computed last.
  crypto_generichash(bytes(sum), sum.size(), bytes(file), file.size(), nullptr, 0);
  return file + sum;
}

Ref<KeyChainItemData> Item(const string& service, const string& account) {
  auto item = Adopt(reinterpret_cast<KeyChainItemData*>(CreateInstance(KeyChainItemClass())));
  KeyChainItemAttributeSetter(item.get(), FourCharCode("svce"), service.get());
  KeyChainItemAttributeSetter(item.get(), FourCharCode("acct"), account.get());
  return item;
}

void Exercise(Input& input) {
  Chain& chain = TheChain();
  bool raw = input.Byte() == 0;
  string service = Bytes(input.Text()), account = Bytes(input.Text());
  std::string_view rest = input.Rest();
  // The stream is a temporary, closed when the statement ends, so the file is complete before the
  // library looks at it.
  std::ofstream(chain.file, std::ios::binary | std::ios::trunc) << (raw ? std::string(rest) : Sealed(chain, rest));

  Ref<KeyChainItemData> item = Item(service, account);
  // The search takes the item in and hands one back through the same pointer. Detach gives up the
  // reference first, and whatever the pointer holds afterwards is adopted, null included.
  KeyChainItemData* found = item.Detach();
  Protected([&] { string::Adopt(KeyChainFindPassword(chain.object.get(), &found)); });
  item = Adopt(found);
  if (item) {
    for (uint32_t tag : {FourCharCode("desc"), FourCharCode("icmt"), FourCharCode("labl"), FourCharCode("acct")}) {
      string::Adopt(KeyChainItemAttributeGetter(item.get(), tag));
    }
  }
  // Service and account are swapped, so unless the two are equal this is another item than the one
  // just sought.
  Ref<KeyChainItemData> added = Item(account, service);
  Protected([&] { KeyChainAddPassword(chain.object.get(), added.get(), service.get()); });
  // Protected apart from the add, so it is tried even when the add was refused.
  Protected([&] { KeyChainItemDelete(added.get()); });
}

// The chain as the library writes it, whole, and the items it sealed.
void MakeSeeds(Seeds& seeds) {
  Chain& chain = TheChain();
  for (const char* account : {"zoë", "root"}) {
    Ref<KeyChainItemData> item = Item(string("mail"), string(account, kEncodingUTF8));
    KeyChainItemAttributeSetter(item.get(), FourCharCode("labl"), string("label").get());
    KeyChainAddPassword(chain.object.get(), item.get(), string("secret").get());
  }
  std::ifstream in(chain.file, std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), {});
  // The leading 0 marks the file as raw. The length of 11 counts ë as two bytes.
  seeds.Add({std::string_view("\0mail\0zoë\0", 11), file});

  // Takes apart what Sealed puts together: past the preamble and salt come the nonce, the cipher
  // and the checksum at the end.
  std::string_view body = std::string_view(file).substr(kPreamble.size() + chain.salt.size());
  std::string_view nonce = body.substr(0, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
  std::string_view cipher = body.substr(nonce.size(), body.size() - nonce.size() - crypto_generichash_BYTES);
  std::string items(cipher.size() - crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  auto bytes = [](auto& text) { return reinterpret_cast<uint8_t*>(const_cast<char*>(text.data())); };
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(bytes(items), nullptr, nullptr, bytes(cipher), cipher.size(),
                                                 bytes(kPreamble), kPreamble.size(), bytes(nonce), chain.key) == 0) {
    // The leading 1 has the items sealed anew. This seed looks for an item that was added above,
    // the next one for an item that was not.
    seeds.Add({std::string_view("\1mail\0root\0", 11), items});
    seeds.Add({std::string_view("\1new\0one\0", 10), items});
  }
}

}  // namespace

const Target kTarget = {Exercise, MakeSeeds};

}  // namespace duzevu::fuzz
