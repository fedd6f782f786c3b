// Preferences kept in one enciphered file: key names hashed with keyed BLAKE2b, values sealed
// with XChaCha20-Poly1305 bound to their hashed name, so they can be neither read nor moved.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace platform {

class SecurePrefs final : public Prefs {
 public:
  static constexpr const char* kFileName = "prefs.dat";
  static constexpr const char* kKeyFileName = "prefs.key";  // 32 random bytes, mode 0600
  // Largest store file read: each entry takes about 200 bytes, the game keeps 15.
  static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

  // Reads the store file once. `key_hex` is the setting prefs_key: 64 hex digits, or empty to
  // use (and on first run create) the installation's key file. A malformed setting is logged
  // and the key file is used instead; an unusable key file is kept aside and replaced. A store
  // file with malformed lines is kept aside ("prefs.dat.bad-<n>") and its other entries are
  // written anew; an empty or torn one (a last line without its break) is kept aside too. One
  // that is there but cannot be read (a disk error, after retries) is left in place and not
  // written over: the settings of the run live in memory. When the crypto library cannot start,
  // the store lives in memory only (logged). Never null.
  static std::unique_ptr<SecurePrefs> Open(Files& files, Log& log, const std::string& key_hex);

  ~SecurePrefs() override;
  SecurePrefs(const SecurePrefs&) = delete;
  SecurePrefs& operator=(const SecurePrefs&) = delete;

  // A value that does not decrypt counts as missing; logged once per key.
  std::optional<std::string> Find(const std::string& key) override;
  // Rewrites the whole file atomically, or at the end of the open Batch; a failed write is
  // logged and the value kept in memory.
  void Store(const std::string& key, const std::string& value) override;

  // While one is open, stores only mark the file to be written: it is written once, when the
  // last one closes or before any other file of the folder changes (FilesAfterPrefs), so the
  // folder still passes only through states the writes one by one would have left. A frame
  // opens one around its update: a settlement's four stores become two writes (the balance's
  // file comes between them), both done before the frame is shown.
  class Batch {
   public:
    explicit Batch(SecurePrefs& prefs) : prefs_(prefs) { ++prefs_.batches_; }
    ~Batch() {
      if (--prefs_.batches_ == 0) prefs_.Flush();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    SecurePrefs& prefs_;
  };
  // Writes the stores a Batch holds back, if any.
  void Flush();

 private:
  using Key = std::array<std::uint8_t, 32>;
  using NameHash = std::array<std::uint8_t, 32>;

  SecurePrefs(Files& files, Log& log);
  void SetMasterKey(const Key& master);
  void LoadFile();
  bool SaveFile();
  NameHash HashName(const std::string& key) const;

  Files& files_;
  Log& log_;
  bool persistent_ = false;
  Key name_key_{};                                        // keyed BLAKE2b of key names
  Key seal_key_{};                                        // AEAD of values
  std::map<NameHash, std::vector<std::uint8_t>> sealed_;  // nonce followed by ciphertext
  std::map<std::string, std::string> plain_;              // values already opened or stored
  std::set<std::string> reported_;                        // keys whose entry failed to open
  int batches_ = 0;                                       // Batch objects open
  bool unsaved_ = false;                                  // stores a Batch holds back
};

// The folder as the rest of the game writes it: before any file changes, the preferences that
// an open SecurePrefs::Batch holds back are written. (The preferences themselves write to the
// folder underneath.)
class FilesAfterPrefs final : public Files {
 public:
  FilesAfterPrefs(Files& inner, SecurePrefs& prefs) : inner_(inner), prefs_(prefs) {}

  using Files::ReadAll;
  bool Exists(const std::string& name) override { return inner_.Exists(name); }
  std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& name,
                                                   std::size_t max_bytes) override {
    return inner_.ReadAll(name, max_bytes);
  }
  std::optional<Handle> Create(const std::string& name) override {
    prefs_.Flush();
    return inner_.Create(name);
  }
  bool Write(Handle handle, std::span<const std::uint8_t> bytes) override {
    return inner_.Write(handle, bytes);
  }
  bool Sync(Handle handle) override { return inner_.Sync(handle); }
  bool Close(Handle handle) override { return inner_.Close(handle); }
  bool Rename(const std::string& from, const std::string& to) override {
    prefs_.Flush();
    return inner_.Rename(from, to);
  }
  bool Remove(const std::string& name) override {
    prefs_.Flush();
    return inner_.Remove(name);
  }
  bool SyncFolder() override { return inner_.SyncFolder(); }
  std::string PathOf(const std::string& name) const override { return inner_.PathOf(name); }
  bool LastReadFailed() const override { return inner_.LastReadFailed(); }
  bool Settle(const std::string& name) override {
    prefs_.Flush();
    return inner_.Settle(name);
  }
  bool TakeLateFailure(const std::string& name) override { return inner_.TakeLateFailure(name); }

 private:
  Files& inner_;
  SecurePrefs& prefs_;
};

}  // namespace platform
