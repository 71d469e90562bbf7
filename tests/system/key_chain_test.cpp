/*
 * Runs the key chain calls against a real chain file in a temporary data folder, and compares what
 * they raise as plain error numbers. The fixture fetches the default chain, and most tests then
 * unlock it, which also creates the file, before they add, find, rename or delete items. Other
 * checks go past the calls: they read or damage the file itself, or let a second process take a
 * password from it.
 */
#include "system/key_chain.h"

#include <span>

#include "base/byte_order.h"
#include "platform/secrets/key_chain_file.h"
#include "support/files.h"
#include "support/process.h"
#include "support/testing.h"

namespace duzevu {
namespace {

namespace fs = std::filesystem;

// 0 stands for a body that raised nothing.
template <class Body>
int32_t StatusOf(Body body) {
  auto exception = host::Try(body);
  return exception ? exception->ErrorNumber : 0;
}

class KeyChains : public testing::Test {
 protected:
  void SetUp() override {
    // Set before the default chain is asked for, so that its file falls inside data_, where file_
    // expects it.
    setenv("XDG_DATA_HOME", data_.Path().c_str(), true);
    ClassOfDefinition(KeyChainClass());
    chain_ = Adopt(systemGetDefaultKeyChain());
  }

  // Every item shares the service "mail", so the account alone tells two of them apart. It goes in
  // as UTF-16, while rename below passes a plain string, and the two must still be found equal.
  static Ref<KeyChainItemData> Item(const char* account) {
    auto item = Adopt(reinterpret_cast<KeyChainItemData*>(CreateInstance(KeyChainItemClass())));
    KeyChainItemAttributeSetter(item.get(), FourCharCode("svce"), string("mail").get());
    KeyChainItemAttributeSetter(item.get(), FourCharCode("acct"), Text(account, kEncodingUTF16).get());
    return item;
  }

  int32_t Unlock(const char* password) {
    return StatusOf([&] { KeyChainUnlock(chain_.get(), string(password).get()); });
  }

  int32_t Add(const Ref<KeyChainItemData>& item, const std::string& password) {
    return StatusOf([&] { KeyChainAddPassword(chain_.get(), item.get(), Text(password).get()); });
  }

  // The password, or the status.
  std::string Find(Ref<KeyChainItemData>& item) {
    std::string password;
    // The call may swap the item for another, so the reference is handed over raw and whatever
    // comes back is adopted again, also after a failure.
    KeyChainItemData* variable = item.Detach();
    int32_t status = StatusOf([&] { password = TakeText(KeyChainFindPassword(chain_.get(), &variable)); });
    item = Adopt(variable);
    return status ? std::to_string(status) : password;
  }

  RuntimeClass* itemClass_ = ClassOfDefinition(KeyChainItemClass());
  TemporaryFolder data_;
  // Built from data_, which therefore has to be declared first.
  fs::path file_ = data_ / "duzevu/keychains/login.keychain";
  Ref<KeyChainObject> chain_;
};

TEST_F(KeyChains, KeepPasswordsForAnotherProcess) {
  auto item = Item("zoë");
  std::string password(1000, 'p');
  EXPECT_EQ(Add(item, password), -25308);
  EXPECT_EQ(Unlock(""), -25308);
  // No chain exists yet, so the first password that is not empty becomes its master password.
  EXPECT_EQ(Unlock("master"), 0);
  EXPECT_EQ(Add(item, password), 0);
  // Service and account make the duplicate; the different password does not matter.
  EXPECT_EQ(Add(Item("zoë"), "again"), -25299);

  std::string bytes = ReadWholeFile(file_);
  // Eight letters of the thousand are enough to find any stretch of the password left readable,
  // and the service must not show either.
  for (auto secret : {"pppppppp", "mail", "master"}) EXPECT_EQ(bytes.find(secret), std::string::npos);
  EXPECT_EQ(fs::status(file_).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  for (fs::path folder : {file_.parent_path(), file_.parent_path().parent_path()}) {
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
  }

  EXPECT_EQ(RunProcess({Built("tests/take_password"), "wrong", "mail", "zoë"}).output,
            "Key Chain Authorization Failed");
  EXPECT_EQ(RunProcess({Built("tests/take_password"), "master", "mail", "zoë"}).output, password);
  // The other process has deleted the entry, so the item still held here no longer leads to one.
  EXPECT_EQ(StatusOf([&] { KeyChainItemDelete(item.get()); }), -25304);
  // A second reference, to show that a search without a match leaves the caller's own item in
  // place.
  auto before = item;
  EXPECT_EQ(Find(item), "-25300");
  EXPECT_EQ(item, before);
}

TEST_F(KeyChains, HoldTheAttributesOfAttachedItems) {
  Unlock("master");
  auto added = Item("ann"), found = Item("ann");
  std::string label(300, 'L');
  KeyChainItemAttributeSetter(added.get(), FourCharCode("labl"), Text(label).get());
  Add(added, "one");
  Add(Item("bob"), "two");
  // From here found stands for the same entry as added: it shows a label it was never given, and
  // later the new account.
  EXPECT_EQ(Find(found), "one");
  EXPECT_EQ(TakeText(KeyChainItemAttributeGetter(found.get(), FourCharCode("labl"))), label);

  auto rename = [&](const char* account) {
    return StatusOf([&] { KeyChainItemAttributeSetter(added.get(), FourCharCode("acct"), string(account).get()); });
  };
  EXPECT_EQ(rename("bob"), -25299);
  EXPECT_EQ(rename("cyd"), 0);
  EXPECT_EQ(TakeText(KeyChainItemAttributeGetter(found.get(), FourCharCode("acct"))), "cyd");
  KeyChainLock(chain_.get(), true);
  EXPECT_EQ(rename("dee"), -25308);
  EXPECT_EQ(Find(found), "-25308");
}

// A password is its text: the same one unlocks the chain in whatever encoding the program holds it.
TEST_F(KeyChains, TakeAPasswordInAnyEncoding) {
  constexpr const char* kPassword = "pässwörd";
  auto unlock = [&](TextEncoding encoding) {
    return StatusOf([&] { KeyChainUnlock(chain_.get(), Text(kPassword, encoding).get()); });
  };
  EXPECT_EQ(unlock(kEncodingUTF16), 0);
  for (TextEncoding encoding : {kEncodingUTF8, kEncodingMacRoman, kEncodingUTF16BE, kEncodingUTF32}) {
    // Locked again each time, so that every encoding has to open the chain itself.
    KeyChainLock(chain_.get(), false);
    EXPECT_EQ(unlock(encoding), 0) << encoding;
    // The encoding's number serves as the account, which keeps the items from being duplicates.
    EXPECT_EQ(Add(Item(std::to_string(encoding).c_str()), "secret"), 0) << encoding;
  }
  KeyChainLock(chain_.get(), false);
  EXPECT_EQ(Unlock("passwörd"), -25293);

  // A chain whose password was taken as the bytes of the text's own encoding.
  std::string utf16(BytesOf(Text(kPassword, kEncodingUTF16).get()));
  fs::remove(file_);
  KeyChainFile older(file_);
  ASSERT_EQ(older.Create(), kKeyChainOK);
  ASSERT_EQ(older.Unlock(utf16), kKeyChainOK);
  // The same letters in UTF-8 are other bytes, so only the UTF-16 text opens this chain.
  EXPECT_EQ(unlock(kEncodingUTF8), -25293);
  EXPECT_EQ(unlock(kEncodingUTF16), 0);
}

// What a writer that was killed before its rename left beside the chain goes when the chain is next opened.
TEST_F(KeyChains, ForgetCopiesThatAKilledWriterLeft) {
  fs::path folder = file_.parent_path();
  // A leftover is the chain's file name, a dot and exactly six letters or digits. The names to
  // keep each miss by one point: three characters, seven, another chain's name, or a dash for the
  // dot.
  const char* stale[] = {"login.keychain.Ab3dE9", "login.keychain.000000"};
  const char* kept[] = {"login.keychain.old", "login.keychain.Ab3dE9x", "other.keychain.Ab3dE9",
                        "login.keychain-Ab3dE9"};
  for (std::span<const char* const> names : {std::span<const char* const>(stale), std::span<const char* const>(kept)}) {
    for (const char* name : names) WriteWholeFile(folder / name, "DzKC");
  }
  EXPECT_EQ(Unlock("master"), 0);
  for (const char* name : stale) EXPECT_FALSE(fs::exists(folder / name)) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
  EXPECT_EQ(Add(Item("ann"), "one"), 0);
}

TEST_F(KeyChains, RaiseForDamageAndMisuse) {
  Unlock("master");
  std::string sound = ReadWholeFile(file_);
  auto item = Item("ann");
  // Each round flips one bit in a new copy of the sound file, at bytes 0, 7, 14 and so on. The
  // chain was already unlocked, yet finding must notice the damage too.
  for (size_t at = 0; at < sound.size(); at += 7) {
    std::string damaged = sound;
    damaged[at] ^= 1;
    WriteWholeFile(file_, damaged);
    EXPECT_EQ(Unlock("master"), -25295);
    EXPECT_EQ(Find(item), "-25295");
  }

  auto empty = Adopt(reinterpret_cast<KeyChainObject*>(CreateInstance(KeyChainClass())));
  // An instance made without its constructor does not count as a chain.
  EXPECT_EQ(systemGetKeyChainCount(), 1);
  // Far beyond the single chain, and 0 if it were cut to 16 bits.
  EXPECT_EQ(StatusOf([&] { KeyChainConstructor(empty.get(), 65536); }), -25294);
  EXPECT_EQ(StatusOf([&] { systemSetDefaultKeyChain(empty.get()); }), -25295);
  EXPECT_EQ(Raised([&] { KeyChainAddPassword(chain_.get(), nullptr, nullptr); }), "NilObjectException");
}

}  // namespace
}  // namespace duzevu
