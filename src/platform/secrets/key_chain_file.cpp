/*
 * Keeps a chain as one file of preamble, salt, nonce, encrypted records and checksum, and rewrites
 * it whole at each change. Load checks the frame and strips it, Decrypt opens the body with the
 * key that Unlock derived, and Store encrypts and replaces the file. Unlock and Update take the
 * folder's lock before they load, so that what they read is still current when they write; Read
 * needs none, since a rename shows it either the old file or the new one. Load also initialises
 * libsodium, so it must come before random bytes, key derivation or encryption.
 */
#include "platform/secrets/key_chain_file.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cctype>

#include "base/byte_order.h"
#include "platform/file_descriptor.h"
#include "platform/files/open_file.h"
#include "platform/files/system_calls.h"
#include "platform/secrets/sodium.h"

namespace duzevu {
namespace {

// The preamble's length is given because a view made from the literal alone would end at the first
// zero byte.
constexpr std::string_view kMagic = "DzKC", kPreamble("DzKC\0\0\0\1", 8);
constexpr size_t kSaltSize = crypto_pwhash_SALTBYTES;
constexpr size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr size_t kChecksumSize = crypto_generichash_BYTES;
// Neither cost is written to the file, so changing one would derive another key and make existing
// chains refuse their right password. The memory is 64 * 2^20 = 67108864 bytes.
constexpr size_t kArgonPasses = 2, kArgonMemory = 64 << 20;

const uint8_t* Unsigned(std::string_view bytes) { return reinterpret_cast<const uint8_t*>(bytes.data()); }
uint8_t* Writable(std::string& bytes) { return reinterpret_cast<uint8_t*>(bytes.data()); }

std::string RandomBytes(size_t count) {
  std::string bytes(count, '\0');
  Sodium().randombytes_buf(bytes.data(), count);
  return bytes;
}

// The cipher cannot tell a damaged file from a wrong password; this can.
std::string Checksum(std::string_view bytes) {
  std::string sum(kChecksumSize, '\0');
  Sodium().crypto_generichash(Writable(sum), sum.size(), Unsigned(bytes), bytes.size(), nullptr, 0);
  return sum;
}

constexpr std::string_view kTemporarySuffix = ".XXXXXX";

// Whether the name is one that replacing the file would give its new copy.
bool IsTemporaryCopy(std::string_view name, std::string_view of) {
  // For "login.keychain" (14 characters) a copy has 14 + 7 = 21, as in "login.keychain.a1B2c3":
  // the same start, a dot, and six letters or digits, which is what mkostemp puts in place of the
  // X's.
  if (name.size() != of.size() + kTemporarySuffix.size() || !name.starts_with(of) || name[of.size()] != '.')
    return false;
  return std::ranges::all_of(name.substr(of.size() + 1),
                             [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// A writer that was killed before it renamed its copy left it behind. Only a writer that holds the lock makes copies
// of a chain, so while the lock is held every copy there is is such a one.
void RemoveStaleCopies(const std::filesystem::path& path) {
  std::error_code error;
  std::string of = path.filename();
  // An error ends the sweep quietly; a copy left behind does not hinder the writer.
  for (std::filesystem::directory_iterator entry(path.parent_path(), error), end; !error && entry != end;
       entry.increment(error)) {
    if (IsTemporaryCopy(entry->path().filename().native(), of)) sys::unlink(entry->path().c_str());
  }
}

// Keeps other writers out for as long as the descriptor lives. The files are replaced, so the lock is on their folder.
FileDescriptor LockFolderOf(const std::filesystem::path& path) {
  FileDescriptor folder(sys::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Closing the descriptor releases the lock. An empty one tells the caller that it must not
  // write.
  if (!folder || RetryInterrupted([&] { return sys::flock(folder.get(), LOCK_EX); }) != 0) return {};
  RemoveStaleCopies(path);
  return folder;
}

// A record is its 8-byte id, then each attribute and the password behind a 4-byte length; Parse
// depends on this order. With empty attributes and a 3-byte password that makes 8 + 6 * 4 + 3 = 35
// bytes. The size is summed first because a growing buffer would leave unwiped copies of passwords
// in freed memory.
Secret Serialise(const KeyChainFile::Records& records) {
  auto forEachText = [](const KeyChainRecord& record, auto visit) {
    for (std::string_view text : record.attributes) visit(text);
    visit(record.password.View());
  };
  size_t size = records.size() * sizeof(uint64_t);
  for (auto& record : records) forEachText(record, [&](std::string_view text) { size += 4 + text.size(); });

  Secret plain(size);
  auto* out = reinterpret_cast<char*>(plain.data());
  for (const KeyChainRecord& record : records) {
    StoreBigEndian<uint64_t>(out, record.id);
    out += sizeof record.id;
    forEachText(record, [&](std::string_view text) {
      StoreBigEndian<uint32_t>(out, text.size());
      out += 4 + text.copy(out + 4, text.size());
    });
  }
  return plain;
}

bool Parse(std::string_view plain, KeyChainFile::Records& records) {
  // Turns false at the first count that exceeds what is left, and stays so: later takes give empty
  // views and later numbers 0, so a cut-off record is finished without reading past the end. The
  // records may then hold a partial one, so they count only when the result is true.
  bool whole = true;
  auto take = [&](size_t count) {
    whole &= count <= plain.size();
    // Gives the first `count` bytes and moves `plain` past them: of 35 bytes, take(8) returns 8
    // and leaves 27.
    return whole ? std::exchange(plain, plain.substr(count)).substr(0, count) : std::string_view();
  };
  auto number = [&]<class T>(T) {
    std::string_view bytes = take(sizeof(T));
    return whole ? LoadBigEndian<T>(bytes.data()) : 0;
  };
  while (whole && !plain.empty()) {
    KeyChainRecord& record = records.emplace_back();
    record.id = number(uint64_t());
    for (std::string& text : record.attributes) text = take(number(uint32_t()));
    record.password = Secret(take(number(uint32_t())));
  }
  return whole;
}

}  // namespace

Secret::~Secret() {
  // A default or moved-from Secret is empty and needs no call into libsodium. Unlike a plain
  // memset, sodium_memzero is not optimised away before the memory is freed.
  if (!bytes_.empty()) Sodium().sodium_memzero(bytes_.data(), bytes_.size());
}

bool ReplacePrivateFile(const std::filesystem::path& path, std::string_view bytes) {
  std::string temporary = path.native() + std::string(kTemporarySuffix);
  // mkostemp writes the chosen name into `temporary` and creates the file with mode 0600. The copy
  // lies beside the original because rename cannot cross file systems.
  FileDescriptor file(sys::mkostemp(temporary.data(), O_CLOEXEC));
  if (!file) return false;
  // The bytes reach the disk before the name leads to them, and a file system may report a lost write only on close.
  bool replaced = WriteAt(file.get(), 0, bytes) == kFileOK && sys::fdatasync(file.get()) == 0 &&
                  CloseFile(std::move(file)) == kFileOK && sys::rename(temporary.c_str(), path.c_str()) == 0;
  // The steps stop at the first failure, which leaves the old file in place.
  if (!replaced) sys::unlink(temporary.c_str());
  return replaced;
}

KeyChainStatus KeyChainFile::Create() {
  FileDescriptor lock = LockFolderOf(path_);
  if (!lock) return kKeyChainCreateFailed;
  // Only a chain that is known to be missing is made, since the new one would replace it.
  if (sys::access(path_.c_str(), F_OK) == 0) return kKeyChainOK;
  return errno == ENOENT && ReplacePrivateFile(path_, kPreamble) ? kKeyChainOK : kKeyChainCreateFailed;
}

// The body is the salt, the nonce and the encrypted records; empty for a chain without a password.
KeyChainStatus KeyChainFile::Load(std::string& body) const {
  // A repeated call returns 1, so only a negative result is a failure.
  if (Sodium().sodium_init() < 0) return kKeyChainNotAvailable;
  auto file = ReadFileAtPath(path_);
  if (!file) return kKeyChainNoSuchChain;
  std::string bytes = std::move(*file);
  body.clear();
  // Must precede the length check, which a chain without a password would fail.
  if (bytes == kPreamble) return kKeyChainOK;

  // The least is 8 + 16 + 24 + 16 + 32 = 96 bytes, a chain with no records, whose cipher text is
  // the tag alone. Decrypt relies on this when it cuts the body and subtracts kTagSize.
  if (bytes.size() < kPreamble.size() + kSaltSize + kNonceSize + kTagSize + kChecksumSize) return kKeyChainInvalid;
  std::string_view summed = std::string_view(bytes).substr(0, bytes.size() - kChecksumSize);
  if (!bytes.starts_with(kMagic) || !bytes.ends_with(Checksum(summed))) return kKeyChainInvalid;
  // Comes after the checksum, so that a damaged version number is reported as damage.
  if (!bytes.starts_with(kPreamble)) return kKeyChainWrongVersion;
  body = summed.substr(kPreamble.size());
  return kKeyChainOK;
}

bool KeyChainFile::Decrypt(std::string_view body, Key& key, Records& records) {
  // A key fits only the salt it was derived from. This also turns away the empty body of a chain
  // without a password, before the cuts below.
  if (!body.starts_with(key.salt)) return false;
  std::string_view nonce = body.substr(kSaltSize, kNonceSize), cipher = body.substr(kSaltSize + kNonceSize);
  Secret plain(cipher.size() - kTagSize);
  return Sodium().crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), nullptr, nullptr, Unsigned(cipher),
                                                             cipher.size(), Unsigned(kPreamble), kPreamble.size(),
                                                             Unsigned(nonce), key.bytes.data()) == 0 &&
         Parse(plain.View(), records);
}

KeyChainStatus KeyChainFile::Store(const Records& records, Key& key) const {
  Secret plain = Serialise(records);
  // The key serves for many writes, and this cipher must not see the same nonce twice under one
  // key, so each write draws a new one.
  std::string nonce = RandomBytes(kNonceSize), cipher(plain.View().size() + kTagSize, '\0');
  Sodium().crypto_aead_xchacha20poly1305_ietf_encrypt(Writable(cipher), nullptr, plain.data(), plain.View().size(),
                                                      Unsigned(kPreamble), kPreamble.size(), nullptr, Unsigned(nonce),
                                                      key.bytes.data());
  std::string bytes = std::string(kPreamble) + key.salt + nonce + cipher;
  return ReplacePrivateFile(path_, bytes + Checksum(bytes)) ? kKeyChainOK : kKeyChainReadOnly;
}

KeyChainStatus KeyChainFile::Unlock(std::string_view password) {
  // An empty password never becomes a chain's own; it only asks whether the chain is already
  // unlocked.
  if (password.empty()) return key_ ? kKeyChainOK : kKeyChainInteractionNotAllowed;
  // A failed lock matters only for a chain without a password, the one case in which this method
  // writes.
  FileDescriptor lock = LockFolderOf(path_);
  std::string body;
  if (KeyChainStatus status = Load(body)) return status;

  Key key{body.empty() ? RandomBytes(kSaltSize) : body.substr(0, kSaltSize),
          Secret(crypto_aead_xchacha20poly1305_ietf_KEYBYTES)};
  if (Sodium().crypto_pwhash(key.bytes.data(), key.bytes.View().size(), password.data(), password.size(),
                             Unsigned(key.salt), kArgonPasses, kArgonMemory, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return kKeyChainNotAvailable;
  }
  // Decrypted only to prove the password, then dropped.
  Records records;
  if (body.empty()) {
    if (KeyChainStatus status = lock ? Store(records, key) : kKeyChainReadOnly) return status;
  } else if (!Decrypt(body, key, records)) {
    return kKeyChainAuthorizationFailed;
  }
  // Set last, so a failed attempt leaves an earlier key in force.
  key_ = std::move(key);
  return kKeyChainOK;
}

// Parse appends, so the caller must pass an empty vector.
KeyChainStatus KeyChainFile::Read(Records& records) {
  if (!key_) return kKeyChainInteractionNotAllowed;
  std::string body;
  if (KeyChainStatus status = Load(body)) return status;
  // The key was right when it was derived, so a failure here means that the file has changed under
  // it, and is not reported as a wrong password.
  return Decrypt(body, *key_, records) ? kKeyChainOK : kKeyChainInvalid;
}

KeyChainStatus KeyChainFile::Update(const std::function<KeyChainStatus(Records&)>& change) {
  FileDescriptor lock = LockFolderOf(path_);
  Records records;
  if (KeyChainStatus status = Read(records)) return status;
  if (KeyChainStatus status = change(records)) return status;
  // Reached only when the change succeeded; any other status leaves the file untouched.
  return lock ? Store(records, *key_) : kKeyChainReadOnly;
}

}  // namespace duzevu
