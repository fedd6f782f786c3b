// SecurePrefs: the enciphered preferences file. One text line per entry:
// "<hex of hashed name> <hex of nonce followed by ciphertext>".
#include "platform/secure_prefs.h"

#include <sodium.h>

#include <string_view>

namespace platform {
namespace {

constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "QntPrefs";
constexpr std::uint64_t kNameSubkeyId = 1;
constexpr std::uint64_t kSealSubkeyId = 2;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::size_t kKeyBytes = 32;
// A key file of another size is damaged and replaced; one far larger is not read at all.
constexpr std::size_t kKeyFileReadBytes = 4096;

// Exactly the hex digits of `text`, nothing else (no separators, even length).
bool HexToBytes(std::string_view text, std::vector<std::uint8_t>& out) {
  if (text.empty() || text.size() % 2 != 0) return false;
  out.resize(text.size() / 2);
  std::size_t length = 0;
  const char* end = nullptr;
  return sodium_hex2bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end) ==
             0 &&
         length == out.size() && end == text.data() + text.size();
}

std::string BytesToHex(const std::uint8_t* bytes, std::size_t size) {
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, size);
  hex.pop_back();
  return hex;
}

// The installation's key file: read it, or create it on first run. False when no key that
// will survive the run is available.
bool LoadOrCreateKeyFile(Files& files, Log& log, std::array<std::uint8_t, kKeyBytes>& key) {
  const std::string name = SecurePrefs::kKeyFileName;
  if (files.Exists(name)) {
    std::optional<std::vector<std::uint8_t>> bytes =
        ReadWithRetries(files, name, kKeyFileReadBytes, nullptr);
    if (!bytes) {
      log.Error("preferences: key file " + files.PathOf(name) +
                " cannot be read; settings of this run will not be kept");
      return false;
    }
    const bool ok = bytes->size() == kKeyBytes;
    if (ok) std::copy(bytes->begin(), bytes->end(), key.begin());
    sodium_memzero(bytes->data(), bytes->size());
    if (ok) return true;
    const std::optional<std::string> aside = KeepAside(files, name);
    log.Error("preferences: key file " + files.PathOf(name) + " is damaged; " +
              (aside ? "kept as " + *aside + " and replaced" : "it could not be moved aside") +
              "; stored settings count as missing");
    if (!aside) return false;
  }
  randombytes_buf(key.data(), key.size());
  if (!WriteFileAtomically(files, name, key)) {
    log.Error("preferences: could not write key file " + files.PathOf(name) +
              "; settings of this run will not be kept");
    return false;
  }
  return true;
}

}  // namespace

SecurePrefs::SecurePrefs(Files& files, Log& log) : files_(files), log_(log) {}

SecurePrefs::~SecurePrefs() {
  sodium_memzero(name_key_.data(), name_key_.size());
  sodium_memzero(seal_key_.data(), seal_key_.size());
}

std::unique_ptr<SecurePrefs> SecurePrefs::Open(Files& files, Log& log, const std::string& key_hex) {
  std::unique_ptr<SecurePrefs> prefs(new SecurePrefs(files, log));
  if (sodium_init() < 0) {
    log.Error("preferences: the crypto library could not start; settings will not be kept");
    return prefs;
  }
  Key master{};
  bool have_key = false;
  if (!key_hex.empty()) {
    std::vector<std::uint8_t> bytes;
    if (HexToBytes(key_hex, bytes) && bytes.size() == kKeyBytes) {
      std::copy(bytes.begin(), bytes.end(), master.begin());
      have_key = true;
    } else {
      log.Warning("preferences: the prefs_key setting is not 64 hex digits; using the key file");
    }
    sodium_memzero(bytes.data(), bytes.size());
  }
  if (!have_key) have_key = LoadOrCreateKeyFile(files, log, master);
  if (have_key) {
    prefs->SetMasterKey(master);
    prefs->LoadFile();
  }
  sodium_memzero(master.data(), master.size());
  return prefs;
}

void SecurePrefs::SetMasterKey(const Key& master) {
  crypto_kdf_derive_from_key(name_key_.data(), name_key_.size(), kNameSubkeyId, kKdfContext,
                             master.data());
  crypto_kdf_derive_from_key(seal_key_.data(), seal_key_.size(), kSealSubkeyId, kKdfContext,
                             master.data());
  persistent_ = true;
}

void SecurePrefs::LoadFile() {
  if (!files_.Exists(kFileName)) return;
  bool failed = false;
  const std::optional<std::vector<std::uint8_t>> bytes =
      ReadWithRetries(files_, kFileName, kMaxFileBytes, &failed);
  if (failed) {
    // Not damage: the file stays as it is, and is not written over this run (its entries,
    // the balance's backup among them, would be lost); settings live in memory until the end.
    persistent_ = false;
    log_.Error("preferences: " + files_.PathOf(kFileName) +
               " is there but cannot be read; left in place; settings of this run will not be "
               "kept");
    return;
  }
  if (bytes && bytes->empty()) {
    // The writer never writes an empty file (every run stores entries at its start): one is
    // what a write cut short by a power cut leaves.
    const std::optional<std::string> aside = KeepAside(files_, kFileName);
    log_.Error("preferences: " + files_.PathOf(kFileName) + " is empty" +
               (aside ? " (kept as " + *aside + ")" : "") + "; stored settings count as missing");
    return;
  }
  if (!bytes) {
    const std::optional<std::string> aside = KeepAside(files_, kFileName);
    log_.Error("preferences: " + files_.PathOf(kFileName) + " cannot be read" +
               (aside ? " (kept as " + *aside + ")" : "") + "; stored settings count as missing");
    return;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // Every line the writer writes ends with its break: a last line without one is torn.
  int malformed = text.back() == '\n' ? 0 : 1;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    const bool torn = end == text.size();
    at = end + 1;
    if (line.empty() || torn) continue;
    const std::size_t space = line.find(' ');
    std::vector<std::uint8_t> name;
    std::vector<std::uint8_t> blob;
    if (space == std::string_view::npos || !HexToBytes(line.substr(0, space), name) ||
        name.size() != NameHash{}.size() || !HexToBytes(line.substr(space + 1), blob) ||
        blob.size() < kNonceBytes + kTagBytes) {
      ++malformed;
      continue;
    }
    NameHash hash;
    std::copy(name.begin(), name.end(), hash.begin());
    sealed_[hash] = std::move(blob);
  }
  if (malformed > 0) {
    // The damaged file is kept as it is; the entries that still read are written anew at once.
    const std::optional<std::string> aside = KeepAside(files_, kFileName);
    const bool rewritten = aside && !sealed_.empty() && SaveFile();
    log_.Warning(
        "preferences: " + std::to_string(malformed) + " malformed line(s) in " +
        files_.PathOf(kFileName) + " ignored; " +
        (aside ? "the file kept as " + *aside : std::string("it could not be moved aside")) +
        (rewritten ? ", the other entries written anew" : ""));
  }
}

bool SecurePrefs::SaveFile() {
  std::string text;
  for (const auto& [hash, blob] : sealed_) {
    text += BytesToHex(hash.data(), hash.size());
    text += ' ';
    text += BytesToHex(blob.data(), blob.size());
    text += '\n';
  }
  return WriteFileAtomically(
      files_, kFileName,
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

SecurePrefs::NameHash SecurePrefs::HashName(const std::string& key) const {
  NameHash hash;
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(key.data()),
                     key.size(), name_key_.data(), name_key_.size());
  return hash;
}

std::optional<std::string> SecurePrefs::Find(const std::string& key) {
  if (const auto known = plain_.find(key); known != plain_.end()) return known->second;
  if (!persistent_) return std::nullopt;
  const NameHash hash = HashName(key);
  const auto entry = sealed_.find(hash);
  if (entry == sealed_.end()) return std::nullopt;
  const std::vector<std::uint8_t>& blob = entry->second;
  std::string value(blob.size() - kNonceBytes - kTagBytes, '\0');
  unsigned long long length = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(value.data()),
                                                 &length, nullptr, blob.data() + kNonceBytes,
                                                 blob.size() - kNonceBytes, hash.data(),
                                                 hash.size(), blob.data(), seal_key_.data()) != 0) {
    if (reported_.insert(key).second) {
      log_.Warning("preferences: the stored value of \"" + key +
                   "\" could not be opened (altered, moved or sealed under another key); it "
                   "counts as missing");
    }
    return std::nullopt;
  }
  value.resize(length);
  plain_[key] = value;
  return value;
}

void SecurePrefs::Store(const std::string& key, const std::string& value) {
  plain_[key] = value;
  reported_.erase(key);
  if (!persistent_) return;
  const NameHash hash = HashName(key);
  std::vector<std::uint8_t> blob(kNonceBytes + value.size() + kTagBytes);
  randombytes_buf(blob.data(), kNonceBytes);
  unsigned long long length = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      blob.data() + kNonceBytes, &length, reinterpret_cast<const unsigned char*>(value.data()),
      value.size(), hash.data(), hash.size(), nullptr, blob.data(), seal_key_.data());
  blob.resize(kNonceBytes + length);
  sealed_[hash] = std::move(blob);
  unsaved_ = true;
  if (batches_ == 0) Flush();
}

void SecurePrefs::Flush() {
  if (!unsaved_) return;
  unsaved_ = false;
  if (!SaveFile()) {
    log_.Error("preferences: could not write " + files_.PathOf(kFileName) +
               "; the change is kept for this run only");
  }
}

}  // namespace platform
