// The record that makes a paid pack count exactly once: which store transactions have been
// credited, kept in "purchases.dat" beside the cash file and replaced atomically.
//
// A purchase is written as pending, with the balance it leads to, before the cash is saved; it
// is marked credited after the cash file holds that balance. At start-up a pending entry is
// settled against the loaded balance: equal means the cash was saved (credited), anything else
// means the process died before it was (dropped, so the store's new delivery credits it).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/log.h"

namespace wallet {

inline constexpr const char* kLedgerFileName = "purchases.dat";

struct LedgerEntry {
  bool credited = false;
  std::int64_t cash_after = 0;  // cents; meaningful while pending
  friend bool operator==(const LedgerEntry&, const LedgerEntry&) = default;
};

using LedgerEntries = std::map<std::string, LedgerEntry>;

// The file's text: the line "quintaro-purchases 1", then one line per transaction,
// "C <id>" for credited or "P <cash_after> <id>" for pending. Ids hold no line breaks.
std::string EncodeLedger(const LedgerEntries& entries);
// Strict: nothing for a text that is not exactly that form.
std::optional<LedgerEntries> DecodeLedger(const std::string& text);

class PurchaseLedger {
 public:
  PurchaseLedger(platform::Files& files, platform::Log& log) : files_(files), log_(log) {}

  // Reads the file (missing: empty; unreadable: kept aside as "purchases.dat.bad-<n>", logged,
  // empty) and settles the pending entries against the balance just loaded.
  void Load(std::int64_t loaded_cash);

  bool IsCredited(const std::string& transaction_id) const;
  // Records the transaction as pending with the balance it leads to; false when the file could
  // not be written (nothing may be credited then).
  bool Begin(const std::string& transaction_id, std::int64_t cash_after);
  // The cash file now holds the balance: the transaction is credited. When the cash could not
  // be saved the entry is left pending: a later delivery begins it again, and a start settles
  // it against the balance the disk really holds.
  bool Confirm(const std::string& transaction_id);

  const LedgerEntries& entries() const { return entries_; }

 private:
  bool Write();

  platform::Files& files_;
  platform::Log& log_;
  LedgerEntries entries_;
};

}  // namespace wallet
