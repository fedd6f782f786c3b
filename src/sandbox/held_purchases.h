// The sandbox store's record of purchases paid for and not yet completed by the game:
// "sandbox_store.json" in the data folder, {"held": [{"product": ..., "transaction": ...}]},
// replaced atomically. Files of earlier versions also hold "next", the counter their
// transaction ids came from, which is read past.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"

namespace sandbox {

inline constexpr const char* kHeldFileName = "sandbox_store.json";
// Largest held file read: a held purchase takes about 120 bytes.
inline constexpr std::size_t kMaxHeldBytes = 64 * 1024;

struct HeldPurchase {
  std::string product_id;
  std::string transaction_id;
  friend bool operator==(const HeldPurchase&, const HeldPurchase&) = default;
};

struct DecodedHeld {
  std::vector<HeldPurchase> held;  // every entry that reads, in file order
  std::string damage;              // why the text is not what EncodeHeld writes; empty if it is
};

std::string EncodeHeld(const std::vector<HeldPurchase>& held);
// Strict on types: an entry is two non-empty texts, each transaction once. A damaged text
// still gives the entries that read, so that no paid purchase is lost with one bad entry.
DecodedHeld DecodeHeld(std::span<const std::uint8_t> bytes);

// Reads the file with the folder's bounded reader (a FIFO, a device or a file over the cap
// counts as damaged). A damaged file is kept aside as "sandbox_store.json.bad-<n>" with one
// log line, and the entries that still read are written to a new one at once.
// `unreadable` (if given) is set when the file is there but the disk cannot read it (after
// retries): it is left in place and nothing is read from it.
std::vector<HeldPurchase> LoadHeld(platform::Files& files, platform::Log& log,
                                   bool* unreadable = nullptr);
// False, logged, when the file could not be replaced.
bool SaveHeld(platform::Files& files, platform::Log& log, const std::vector<HeldPurchase>& held);

}  // namespace sandbox
