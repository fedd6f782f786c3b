// Loading and saving the balance: the cash file "playerinfolong.dat" is the authoritative copy,
// the preference "Cash" its backup, the older "playerinfo.dat" is only ever read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace wallet {

inline constexpr std::int64_t kDefaultCash = 30000;  // cents: $300.00 for a new player
inline constexpr const char* kCashFileName = "playerinfolong.dat";
inline constexpr const char* kOldCashFileName = "playerinfo.dat";
inline constexpr const char* kCashPrefKey = "Cash";
// Largest cash file read: a record is about 130 bytes, any library name included under 1 KiB.
inline constexpr std::size_t kMaxCashFileBytes = 1024;

struct LoadedCash {
  enum Source { kCurrentFile, kOldFile, kBackup, kDefault };

  std::int64_t cash = kDefaultCash;
  Source source = kDefault;
  // The current file is there but could not be read (a disk error, not damage): it is left in
  // place, the balance comes from the backup or the default, and what the disk holds is unknown.
  bool unreadable = false;

  // Whenever the balance did not come from the current file, the caller must save it at once
  // (SaveCash with persistent = true) so that the current file exists from then on; not over a
  // file that could not be read.
  bool NeedsSave() const { return source != kCurrentFile && !unreadable; }
};

// Reads the balance (each file tried again while the disk fails to read it), in this order: the
// current file; the older file (its path is logged); the preference "Cash"; the default. When the
// current file exists but cannot be read or decoded, "Cash" (written at every save) comes before
// the older file (never written after the migration). Writes nothing itself, except that such an
// unreadable current file is logged and renamed aside ("playerinfolong.dat.bad-<n>"), never
// deleted, before falling back. A negative balance, which no play, price or reward can lead to,
// counts as damage in each of the three: the current file is kept aside, the older file and the
// backup are ignored, each with a line. A current file that the disk cannot read is not damage: it
// stays where it is (unreadable).
LoadedCash LoadCash(platform::Files& files, platform::Prefs& prefs, platform::Log& log);

// Stores "Cash" first, then, when `persistent`, replaces the cash file atomically. A failed
// file write is logged in one line and returns false (the backup already holds the balance).
bool SaveCash(platform::Files& files, platform::Prefs& prefs, platform::Log& log, std::int64_t cash,
              bool persistent);

}  // namespace wallet
