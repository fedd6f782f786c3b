// The preferences store reader: any bytes as the enciphered store file under a fixed key, then
// every key the game uses read through the typed accessors, and a write read back after
// reopening. The same bytes are also parsed as a stored number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "in_memory.h"
#include "platform/secure_prefs.h"

namespace {

// The key of the seeds in seeds/prefs, so that mutations start from entries that open.
constexpr const char* kKeyHex = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

constexpr const char* kKeys[] = {"isSound",  "isAmbient",  "isReview1.4.0", "BonusTime",
                                 "Denom",    "Speed",      "Bet",           "Hand",
                                 "Prices",   "GamePlayed", "OpenCount",     "PlayCount1.4.0",
                                 "WinTotal", "Cash",       "banner"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::NullLog log;
  fuzzing::MemoryFiles files;
  files.files[platform::SecurePrefs::kFileName].assign(data, data + size);
  {
    const auto prefs = platform::SecurePrefs::Open(files, log, kKeyHex);
    for (const char* key : kKeys) {
      prefs->GetString(key, "");
      prefs->GetInt(key, 0);
      prefs->GetLong(key, 0);
    }
    prefs->SetLong("Cash", 29950);
  }
  const auto reopened = platform::SecurePrefs::Open(files, log, kKeyHex);
  if (reopened->GetLong("Cash", 0) != 29950) fuzzing::Fail();

  fuzzing::MemoryPrefs text;
  text.values["n"].assign(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> narrow = text.FindInt("n");
  const std::optional<std::int64_t> wide = text.FindLong("n");
  if (narrow && (!wide || *wide != *narrow)) fuzzing::Fail();  // a 32-bit number is a 64-bit one
  return 0;
}
