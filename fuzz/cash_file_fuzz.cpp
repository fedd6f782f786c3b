// The cash file readers: any bytes as the current or the older cash file, decoded directly and
// through LoadCash, which must either take a balance that decodes or keep the file aside.
#include <cstddef>
#include <cstdint>
#include <span>

#include "in_memory.h"
#include "wallet/cash_file.h"
#include "wallet/cash_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::optional<std::int64_t> current = wallet::DecodeCashFile(bytes);
  // Whatever decodes survives a save and a load unchanged.
  if (current && wallet::DecodeCashFile(wallet::EncodeCashFile(*current)) != current) {
    fuzzing::Fail();
  }
  const std::optional<std::int64_t> old = wallet::DecodeOldCashFile(bytes);
  if (old && (*old < INT32_MIN || *old > INT32_MAX)) fuzzing::Fail();  // widened from 32 bits

  fuzzing::MemoryFiles files;
  fuzzing::MemoryPrefs prefs;
  fuzzing::NullLog log;
  files.files[wallet::kCashFileName].assign(bytes.begin(), bytes.end());
  const wallet::LoadedCash loaded = wallet::LoadCash(files, prefs, log);
  if (loaded.source == wallet::LoadedCash::kCurrentFile) {
    if (!current || loaded.cash != *current || size > wallet::kMaxCashFileBytes) fuzzing::Fail();
  } else if (files.Exists(wallet::kCashFileName) ||
             !files.Exists(std::string(wallet::kCashFileName) + ".bad-1")) {
    fuzzing::Fail();  // an unreadable file is moved aside, never deleted or left in the way
  }
  return 0;
}
