// The record that makes a paid pack count exactly once: which store transactions have been
// credited, kept in "purchases.dat" beside the cash file and replaced atomically, with a second
// copy in "purchases-copy.dat" written after it, so that either file alone still knows every
// credited transaction when the other is damaged or lost.
//
// A purchase is written as pending, with the balance it leads to, before the cash is saved; it
// is marked credited after the cash file holds that balance. At start-up a pending entry is
// settled against the loaded balance: equal means the cash was saved (credited), anything else
// means the process died before it was (dropped, so the store's new delivery credits it). That
// holds only while no other balance is saved over a pending entry the balance already counts:
// so a purchase whose credited mark could not be written stays owed, and no balance is saved
// (AllowsSave) until the mark is written (PayOwed).
//
// A copy that the disk cannot read (after retries) is not damage: it stays in place, nothing is
// written over it this run and no purchase is credited (the store keeps them for a later start),
// since the credited mark of a delivered purchase may be in that copy alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/files.h"
#include "platform/log.h"

namespace wallet {

inline constexpr const char* kLedgerFileName = "purchases.dat";
inline constexpr const char* kLedgerCopyFileName = "purchases-copy.dat";
// Largest ledger read: a transaction takes about 40 to 80 bytes, so some 50,000 purchases.
inline constexpr std::size_t kMaxLedgerBytes = 4 * 1024 * 1024;

struct LedgerEntry {
  bool credited = false;
  std::int64_t cash_after = 0;  // cents; meaningful while pending
  friend bool operator==(const LedgerEntry&, const LedgerEntry&) = default;
};

using LedgerEntries = std::map<std::string, LedgerEntry>;

// The file's text: the line "quintaro-purchases 2", then one line per transaction,
// "C <id>" for credited or "P <cash_after> <id>" for pending. In an id, '%', control bytes and
// DEL are written as '%' and two upper-case hex digits, so any id fits on its line.
std::string EncodeLedger(const LedgerEntries& entries);
// Strict: nothing for a text that is not exactly that form (a negative balance, an id twice, an
// escape the writer would not write). Files of the first form ("quintaro-purchases 1", ids as
// they are, without line breaks) are read too.
std::optional<LedgerEntries> DecodeLedger(const std::string& text);

class PurchaseLedger {
 public:
  PurchaseLedger(platform::Files& files, platform::Log& log) : files_(files), log_(log) {}

  // Reads both copies (missing: empty; damaged: kept aside as "<name>.bad-<n>" and logged) and
  // takes every transaction either knows, credited over pending; settles the pending entries
  // against the balance just loaded; rewrites both copies when they differ from that. Without a
  // loaded balance (the cash file could not be read) pending entries stay as they are.
  void Load(std::optional<std::int64_t> loaded_cash);

  bool IsCredited(const std::string& transaction_id) const;
  // Whether purchases can be credited this run: both copies were read (or are missing).
  bool Available() const { return !unreadable_; }
  // Whether a balance may be saved now: no credited purchase's mark is owed, and no pending
  // entry whose fate is unknown (a copy or the cash file unreadable) would be saved over.
  bool AllowsSave() const { return owed_.empty() && !unsettled_; }
  // Writes the marks owed; true when none is owed any more.
  bool PayOwed();
  // Records the transaction as pending with the balance it leads to, in both copies; false when
  // either could not be written (nothing may be credited then).
  bool Begin(const std::string& transaction_id, std::int64_t cash_after);
  // The cash file now holds the balance (on the disk): the transaction is credited. When the
  // mark cannot be written the entry stays pending on the disk and owed here (AllowsSave).
  bool Confirm(const std::string& transaction_id);

  const LedgerEntries& entries() const { return entries_; }

 private:
  // One copy's entries; nothing when it is missing or unreadable (then kept aside and logged).
  std::optional<LedgerEntries> ReadCopy(const char* name);
  bool Write();

  platform::Files& files_;
  platform::Log& log_;
  LedgerEntries entries_;
  std::set<std::string> owed_;  // credited here, still pending on the disk
  bool unreadable_ = false;     // a copy could not be read this run (left in place)
  bool unsettled_ = false;      // pending entries whose fate is unknown this run
};

}  // namespace wallet
