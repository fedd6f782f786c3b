// The statistics file: any bytes decoded directly and as "stats.json" through LoadStats, which
// must take exactly what decodes or move the file aside and start again; the luck reading of
// whatever was taken must not fail, nor its history exceed the plays kept.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "in_memory.h"
#include "wallet/stats_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  std::optional<wallet::PlayStats> decoded = wallet::DecodeStats(bytes);
  // Whatever decodes survives a save and a load unchanged.
  if (decoded && wallet::DecodeStats(wallet::EncodeStats(*decoded)) != decoded) fuzzing::Fail();
  if (size > platform::Files::kDefaultMaxBytes) decoded.reset();  // not read at all

  fuzzing::MemoryFiles files;
  fuzzing::NullLog log;
  files.files[wallet::kStatsFileName].assign(bytes.begin(), bytes.end());
  const wallet::PlayStats loaded = wallet::LoadStats(files, log);
  const bool kept_aside = files.Exists(std::string(wallet::kStatsFileName) + ".bad-1");
  if (decoded ? (loaded != *decoded || kept_aside) : (!loaded.variants.empty() || !kept_aside)) {
    fuzzing::Fail();
  }
  if (loaded.history.size() > wallet::kHistoryPlays) fuzzing::Fail();
  for (const auto& [variant, stats] : loaded.variants) {
    const wallet::Fairness fairness = wallet::AssessFairness(stats);
    if (fairness.enough && !(fairness.p_value >= 0 && fairness.p_value <= 1.0 + 1e-9)) {
      fuzzing::Fail();
    }
  }
  return 0;
}
